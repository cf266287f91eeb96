#include "interpret/ElementDump.h"

#include <charconv>
#include <cmath>

namespace interpret {

namespace {

void putNumber(std::string &out, double v)
{
    if (std::fabs(v) < 5e-7)
        v = 0;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    out.append(buf, r.ptr);
}

} // namespace

std::string dumpElements(const ReadResult &result)
{
    std::string out = "line\tkind\tx1\ty1\tz1\tx2\ty2\tz2\tcx\tcy\tcz\tradius\tclockwise\tlayer"
                      "\tfeed\trapid\n";
    for (std::size_t i = 1; i < result.ED.size(); ++i) {
        const ElementData &e = result.ED[i];
        if (e.Kind == KindEmpty)
            continue;
        out += std::to_string(e.LineNo);
        out += '\t';
        out += static_cast<char>(e.Kind);
        for (double v : {e.X1, e.Y1, e.Z1, e.X2, e.Y2, e.Z2, e.CX, e.CY, e.CZ, e.Radius}) {
            out += '\t';
            putNumber(out, v);
        }
        out += e.Clockwise ? "\t1\t" : "\t0\t";
        out += e.ToolName.str();
        out += '\t';
        putNumber(out, e.Feed);
        out += e.Rapid ? "\t1\n" : "\t0\n";
    }
    return out;
}

} // namespace interpret
