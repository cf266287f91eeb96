// libFuzzer entry of the DXF reader; the input is the drawing text. The reader always
// reads the whole text, so no selection is made.
#include "interpret/ImportDXF.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    interpret::ReaderInput in;
    in.Text.assign(reinterpret_cast<const char *>(data), size);
    in.LineCount = std::max(1, interpret::countLines(in.Text));
    in.Language = "dxf";
    fuzzsupport::NoProgress progress;
    const interpret::ReadResult r = interpret::ImportDXF(in, progress);
    fuzzsupport::check(r);
    return 0;
}
