#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

/// The message box: buttons, icon, default button and result as the runtime numbers
/// them (flags: buttons 0 OK, 1 OK Cancel, 2 Abort Retry Ignore, 3 Yes No Cancel, 4 Yes
/// No, 5 Retry Cancel; icons 16, 32, 48, 64; default button 0, 256, 512; 4096 system
/// modal, 0x40000 topmost; results 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes,
/// 7 No). Escape answers as the system answers it: Cancel where there is one, OK for OK
/// only, nothing for Yes No and Abort Retry Ignore.
namespace platform::msgbox {

/// One box as it was asked for.
struct Shown
{
    std::string text;
    std::int32_t flags = 0;
    std::string title;
};

/// Shows the box modally over the active window and returns the result. The text is
/// shown as plain text; CR LF is a line break. With a Script installed no window is made.
std::int32_t show(std::string_view text, std::int32_t flags, std::string_view title);

/// The result of the button the flags make the default one (the first button when the
/// flags name one the box does not have).
std::int32_t defaultResult(std::int32_t flags);

/// While an object of this class lives, boxes are not shown but recorded, and answered
/// by the queued answers in order, then by their default button. For tests; one at a
/// time.
class Script
{
public:
    Script();
    ~Script();
    Script(const Script &) = delete;
    Script &operator=(const Script &) = delete;

    /// Queues the answer for the next box.
    void answer(std::int32_t result) { answers.push_back(result); }
    const std::vector<Shown> &shown() const { return boxes; }
    void clear() { boxes.clear(); }

    std::int32_t take(Shown box);

private:
    std::deque<std::int32_t> answers;
    std::vector<Shown> boxes;
};

} // namespace platform::msgbox
