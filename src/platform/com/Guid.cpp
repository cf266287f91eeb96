/*
 * Formats a GUID as braced upper-case hex with every field zero-padded, so equal GUIDs give equal
 * text.
 */
#include "Guid.h"

namespace com {

namespace {

void appendHex(std::string &out, std::uint32_t value, int digits)
{
    static const char hex[] = "0123456789ABCDEF";
    // Highest digit first: for 4 digits the shifts are 12, 8, 4, 0, so 0x1F gives "001F".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += hex[(value >> shift) & 0xF];
}

} // namespace

std::string Guid::toString() const
{
    std::string out;
    // 32 digits, 4 hyphens and 2 braces.
    out.reserve(38);
    out += '{';
    appendHex(out, data1, 8);
    out += '-';
    appendHex(out, data2, 4);
    out += '-';
    appendHex(out, data3, 4);
    out += '-';
    appendHex(out, data4[0], 2);
    appendHex(out, data4[1], 2);
    out += '-';
    for (std::size_t i = 2; i < 8; ++i)
        appendHex(out, data4[i], 2);
    out += '}';
    return out;
}

} // namespace com
