// libFuzzer entry of the ISEL NCP reader. The first byte picks a selection
// (none, or a few lines), the rest is the program text.
#include "interpret/ImportISEL.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    interpret::ReaderInput in;
    in.Text.assign(reinterpret_cast<const char *>(data + 1), size - 1);
    in.LineCount = std::max(1, interpret::countLines(in.Text));
    in.Language = "iselncp";
    in.Settings.NCToolChange = (data[0] & 1) ? "GETTOOL" : "T";
    in.Settings.NCFeed = (data[0] & 8) ? "VEL" : "F";
    in.Settings.NCSpindle = "RPM";
    in.Settings.NCScale = (data[0] & 2) ? 0.5 : 1;
    in.Selection.StartLine = (data[0] >> 4) & 3;
    in.Selection.EndLine = (data[0] >> 6) & 3;
    fuzzsupport::NoProgress progress;
    const interpret::ReadResult r = interpret::ImportISEL(in, progress);
    fuzzsupport::check(r);
    return 0;
}
