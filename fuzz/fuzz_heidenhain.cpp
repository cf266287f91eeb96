// libFuzzer entry of the Heidenhain plain-text reader. The first byte picks a selection
// (none, or a few lines), the rest is the program text.
#include "interpret/ImportHeidenhain.h"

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
    in.Language = "heidenhain";
    in.Settings.NCToolChange = (data[0] & 1) ? "TOOL CALL" : "T";
    in.Settings.SingleLineComments = ";";
    in.Settings.NCFastFeedSince = 99999;
    in.Settings.NCScale = (data[0] & 2) ? 0.5 : 1;
    in.Settings.InitialMode = data[0] % 7;
    in.Selection.StartLine = (data[0] >> 4) & 3;
    in.Selection.EndLine = (data[0] >> 6) & 3;
    fuzzsupport::NoProgress progress;
    const interpret::ReadResult r = interpret::ImportHeidenHain(in, progress);
    fuzzsupport::check(r);
    return 0;
}
