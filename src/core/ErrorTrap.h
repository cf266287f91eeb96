#pragma once

#include <exception>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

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

namespace detail {
template <typename Body> void stepAt(std::string_view where, long line, bool in, Body &&body)
{
    try {
        body();
    } catch (const std::exception &error) {
        if (in)
            ReportIn(error, where, line);
        else
            Report(error, where, line);
    }
}
} // namespace detail

/// Runs one step of a procedure under the trap: a failure is reported with the
/// procedure's name and the line of the call, and the caller goes on with its next step.
template <typename Body>
void Step(std::string_view where, Body &&body,
          std::source_location at = std::source_location::current())
{
    detail::stepAt(where, static_cast<long>(at.line()), false, std::forward<Body>(body));
}

/// The same with the line given by the caller.
template <typename Body> void Step(std::string_view where, long line, Body &&body)
{
    detail::stepAt(where, line, false, std::forward<Body>(body));
}

/// A step of the modules whose messages write "in " before the location.
template <typename Body>
void StepIn(std::string_view where, Body &&body,
            std::source_location at = std::source_location::current())
{
    detail::stepAt(where, static_cast<long>(at.line()), true, std::forward<Body>(body));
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
