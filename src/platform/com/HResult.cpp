/*
 * Turns a result code into printable text: the number as eight hex digits and, when a fixed table
 * knows it, a short meaning in parentheses. The table is searched from the top and the search ends
 * at the first match. A code without a row still prints, as its bare number.
 */
#include "HResult.h"

namespace com {

std::string describe(HRESULT h)
{
    struct Name
    {
        HRESULT code;
        const char *text;
    };
    // SELFREG_E_TYPELIB and CONNECT_E_NOCONNECTION share a number; the table names the
    // meaning a registration tool reports, which is where the number is printed.
    static const Name names[] = {
        {S_OK, "success"},
        {S_FALSE, "success, nothing to do"},
        {E_NOTIMPL, "not implemented"},
        {E_NOINTERFACE, "interface not supported"},
        {E_POINTER, "null pointer"},
        {E_FAIL, "failure"},
        {E_UNEXPECTED, "unexpected failure"},
        {E_OUTOFMEMORY, "out of memory"},
        {E_INVALIDARG, "invalid argument"},
        {E_ACCESSDENIED, "access denied"},
        {DISP_E_MEMBERNOTFOUND, "member not found"},
        {DISP_E_TYPEMISMATCH, "type mismatch"},
        {DISP_E_UNKNOWNNAME, "unknown name"},
        {DISP_E_EXCEPTION, "exception occurred"},
        {DISP_E_OVERFLOW, "overflow"},
        {DISP_E_BADPARAMCOUNT, "wrong number of arguments"},
        {CLASS_E_NOAGGREGATION, "class does not support aggregation"},
        {CLASS_E_CLASSNOTAVAILABLE, "class not available from this module"},
        {REGDB_E_CLASSNOTREG, "class not registered"},
        {CO_E_ERRORINDLL, "the registered library cannot be loaded"},
        {CO_E_DLLNOTFOUND, "the registered library was not found"},
        {SELFREG_E_TYPELIB, "type library not registered"},
        {SELFREG_E_CLASS, "class not registered by its module"},
        {CONNECT_E_CANNOTCONNECT, "sink does not support the event interface"},
        {CTL_E_SETNOTSUPPORTED, "property is read-only"},
    };
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "0x";
    // The digits are cut from the unsigned bit pattern, highest four bits first, so leading zeros
    // stay: S_OK prints as 0x00000000 and E_FAIL as 0x80004005.
    const auto bits = static_cast<std::uint32_t>(h);
    for (int shift = 28; shift >= 0; shift -= 4)
        out += hex[(bits >> shift) & 0xF];
    // One number gets one meaning, whichever constant the caller used: CONNECT_E_NOCONNECTION
    // prints as 0x80040200 (type library not registered).
    for (const Name &n : names) {
        if (n.code == h) {
            out += " (";
            out += n.text;
            out += ')';
            break;
        }
    }
    return out;
}

} // namespace com
