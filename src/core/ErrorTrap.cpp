/*
 * Words a trapped failure and shows it in an OK-only message box. The exception overloads hand
 * their what() to the text overloads, so all wording comes from Text.
 */
#include "ErrorTrap.h"

#include "m_CCR_Common.h"

namespace trap {

std::string Text(std::string_view description, std::string_view where, long line, bool in)
{
    std::string text(description);
    text += "\r\n";
    if (in)
        text += "in ";
    text += where;
    text += " at line ";
    text += std::to_string(line);
    return text;
}

void Report(std::string_view description, std::string_view where, long line)
{
    m_CCR_Common::MsgBoxW(Text(description, where, line), m_CCR_Common::vbOKOnly, {});
}

void ReportIn(std::string_view description, std::string_view where, long line)
{
    m_CCR_Common::MsgBoxW(Text(description, where, line, true), m_CCR_Common::vbOKOnly, {});
}

void Report(const std::exception &error, std::string_view where, long line)
{
    // what() is a C string, which converts to string_view but not to std::exception, so this picks
    // the text overload and does not recurse.
    Report(error.what(), where, line);
}

void ReportIn(const std::exception &error, std::string_view where, long line)
{
    ReportIn(error.what(), where, line);
}

} // namespace trap
