// libFuzzer entry of the G-code reader. The first byte of the input picks the dialect
// options, the second the selection; the rest is the program text.

#include "interpret/ImportCNC.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace interpret;
    ReaderInput input;
    const std::uint8_t options = size > 0 ? data[0] : 0;
    const std::uint8_t selection = size > 1 ? data[1] : 0;
    const std::size_t skip = size > 2 ? 2 : size;
    input.Text.assign(reinterpret_cast<const char *>(data) + skip, size - skip);
    input.LineCount = countLines(input.Text);
    if (input.LineCount < 1)
        input.LineCount = 1;
    input.Language = "dina";

    NCSettings &s = input.Settings;
    s.NCIJ = options & 1;
    s.NCInvertArc = options & 2;
    s.NCFullCircleArc = options & 4;
    s.NCStandardPlane = (options >> 3) % 6;
    if (options & 0x40)
        s.NCSpindle = "UD";
    if (options & 0x80) {
        s.Axis4Char = (options & 1) ? "B" : "A";
        s.NCScale = 0.001;
        s.SingleLineComments = ";(";
    }
    input.Selection = {selection & 0x0F, 0, selection >> 4, 0};

    fuzzsupport::NoProgress progress;
    const ReadResult result = ImportCNC(input, progress);
    fuzzsupport::check(result);
    return 0;
}
