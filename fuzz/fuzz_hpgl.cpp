// libFuzzer entry of the HPGL reader. The first byte picks a selection (none, or a few
// lines) and the scale, the rest is the plot text.
#include "interpret/ImportHPGL.h"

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
    in.Language = "hpgl";
    in.HPGLFactor = (data[0] & 1) ? 0.025 : -3;
    in.Selection.StartLine = (data[0] >> 4) & 3;
    in.Selection.EndLine = (data[0] >> 6) & 3;
    fuzzsupport::NoProgress progress;
    const interpret::ReadResult r = interpret::ImportHPGL(in, progress, "Pen");
    fuzzsupport::check(r);
    return 0;
}
