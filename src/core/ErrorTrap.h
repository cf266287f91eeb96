#pragma once

#include <exception>
#include <string>
#include <string_view>

/// The program's error trap: a step that failed is reported in a message box with OK only
/// and the application title, and the caller goes on with its next step. The text is
/// the error's description, CR LF, the location ("Object.Procedure"), " at line " and
/// the line number. The registry, image-resource and utility modules write "in " before
/// the location.
namespace trap {

/// The text of the message.
std::string Text(std::string_view description, std::string_view where, long line, bool in = false);

/// Shows the message.
void Report(std::string_view description, std::string_view where, long line);
void ReportIn(std::string_view description, std::string_view where, long line);

/// Shows the message of a caught exception: its what(), which for a
/// m_VBExtensions::RuntimeError is the runtime's description of the error.
void Report(const std::exception &error, std::string_view where, long line);
void ReportIn(const std::exception &error, std::string_view where, long line);

/// Runs one step of a procedure under the trap: a failure is reported with the
/// procedure's name and the step's line, and the caller goes on with its next step.
template <typename Body> void Step(std::string_view where, long line, Body &&body)
{
    try {
        body();
    } catch (const std::exception &error) {
        Report(error, where, line);
    }
}

/// Runs one step whose failure is skipped without a message.
template <typename Body> void Quietly(Body &&body)
{
    try {
        body();
    } catch (const std::exception &) {
    }
}

} // namespace trap
