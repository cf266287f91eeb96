// The rich-text box: what it shows of an RTF text, its colours, selection, mouse event
// and scrolling, and the escaping of texts for it.
#include "platform/RichTextBox.h"

#include "RichTextProbe.h"
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

using platform::RichTextBox;
using platform::RtfEscape;

namespace {

using testenv::colourAt;

struct ReadCase
{
    const char *name;
    // Bytes as the box takes them; a raw byte above 0x7f counts as Windows-1252, not UTF-8.
    std::string rtf;
    // The expected text in UTF-8, with "\n" between lines.
    std::string text;
};

} // namespace

// A par closes its line, so the last one adds no empty line: two at the end leave one "\n". In the
// picture case \bin3 takes the next three bytes, "}}{", as data; only the brace after x closes the
// picture, and "after" is shown again.
TEST(RichTextBoxRead, showsTheTextOfTheSubset)
{
    const ReadCase cases[] = {
        {"plain text", R"({\rtf1 Hello})", "Hello"},
        {"empty text", "", ""},
        {"text outside any group", "abc", "abc"},
        {"par ends a line", R"({\rtf1 a\par b})", "a\nb"},
        {"a final par leaves no empty line", R"({\rtf1 a\par})", "a"},
        {"two final pars leave one empty line", R"({\rtf1 a\par\par})", "a\n"},
        {"empty lines between", R"({\rtf1 a\par\par\par b})", "a\n\n\nb"},
        {"line is a line break", R"({\rtf1 a\line b})", "a\nb"},
        {"backslash and new line is a par", "{\\rtf1 a\\\nb}", "a\nb"},
        {"tab", R"({\rtf1 a\tab b})", "a\tb"},
        {"escaped backslash and braces", R"({\rtf1 \\\{\}})", "\\{}"},
        {"hex byte is Windows-1252", R"({\rtf1 \'e4\'C4\'80})", "\xC3\xA4\xC3\x84\xE2\x82\xAC"},
        {"raw byte above 0x7f is Windows-1252", "{\\rtf1 \xE4}", "\xC3\xA4"},
        {"unicode with its fallback", R"({\rtf1 \u8364?x})",
         "\xE2\x82\xAC"
         "x"},
        {"negative unicode and a surrogate pair", R"({\rtf1 \u-10179?\u-8704?})",
         "\xF0\x9F\x98\x80"},
        {"a lone surrogate shows as U+FFFD", R"({\rtf1 \u-10179?x})",
         "\xEF\xBF\xBD"
         "x"},
        {"uc2 skips two", R"({\rtf1 {\uc2\u8364xy}z})",
         "\xE2\x82\xAC"
         "z"},
        {"uc0 skips none", R"({\rtf1 \uc0\u8364 x})",
         "\xE2\x82\xAC"
         "x"},
        {"a hex escape is one fallback character", R"({\rtf1 \u228\'e4b})",
         "\xC3\xA4"
         "b"},
        {"a brace ends the fallback", R"({\rtf1 {\u228}b})",
         "\xC3\xA4"
         "b"},
        {"the delimiting blank is eaten, the second shown", R"({\rtf1\b  x})", " x"},
        {"a negative number belongs to the word", R"({\rtf1 \li-200 x})", "x"},
        {"a hyphen without digits does not", R"({\rtf1 \b-x})", "-x"},
        {"unknown control words are ignored", R"({\rtf1 \b bold\b0  x\foo y})", "bold xy"},
        {"font table skipped", R"({\rtf1{\fonttbl{\f0\fswiss Arial;}}text})", "text"},
        {"stylesheet and info skipped", R"({\rtf1{\stylesheet{s}}{\info{\title T}}x})", "x"},
        {"ignorable destination skipped", R"({\rtf1{\*\generator Foo 1.0;}x})", "x"},
        {"unknown ignorable destination skipped", R"({\rtf1{\*\unknown a{b}c}x})", "x"},
        {"picture with binary data skipped", "{\\rtf1{\\pict\\bin3 }}{x}after}", "after"},
        {"colour table not shown", R"({\rtf1{\colortbl ;\red1\green2\blue3;}x})", "x"},
        {"non-breaking space", R"({\rtf1 a\~b})",
         "a\xC2\xA0"
         "b"},
        {"control characters and line ends in the text are not shown", "{\\rtf1 a\x01\r\nb}", "ab"},
        {"characters the document reserves show as U+FFFD", R"({\rtf1 \u64976?\u8233?})",
         "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"closing braces beyond the first group", R"({\rtf1 a}}}b)", "ab"},
        {"unclosed groups", R"({\rtf1 {{{a)", "a"},
        {"a lone backslash at the end", "{\\rtf1 a\\", "a"},
        {"a truncated hex escape", R"({\rtf1 a\'4)", "a"},
        {"an empty hex escape", R"({\rtf1 a\')", "a"},
        {"a truncated unicode word", R"({\rtf1 a\u)", "a"},
        {"a colour number beyond 32 bits", R"({\rtf1 \cf99999999999999999999 x})", "x"},
        {"a unicode number out of range keeps its fallback skip", R"({\rtf1 \u99999999999?y})",
         "y"},
        {"a huge uc is capped", R"({\rtf1 \uc99999999999\u65 abcdefghijklmnopqrstuvwxyz})",
         "Aqrstuvwxyz"},
        {"a huge bin takes the rest", R"({\rtf1 a\bin99999999999999 bc})", "a"},
        {"a negative bin takes nothing", R"({\rtf1 a\bin-5 bc})", "abc"},
    };
    RichTextBox box;
    for (const ReadCase &c : cases) {
        box.SetTextRTF(c.rtf);
        EXPECT_EQ(box.Text(), c.text) << c.name;
        // The source comes back byte for byte, even when it is malformed, and is not rebuilt from
        // the document.
        EXPECT_EQ(box.TextRTF(), c.rtf) << c.name;
    }
}

TEST(RichTextBoxRead, deepAndLongInputsEndQuickly)
{
    RichTextBox box;
    // The y shows only if the closing braces are counted as exactly as the opening ones, also at
    // depths where the reader no longer keeps a group's state.
    box.SetTextRTF(std::string(200000, '{') + "x" + std::string(200000, '}') + "y");
    EXPECT_EQ(box.Text(), "xy") << "groups beyond the kept depth still pair their braces";
    // Surplus closing braces are passed over, however many come before the text.
    box.SetTextRTF(std::string(100000, '}') + "z");
    EXPECT_EQ(box.Text(), "z");
    std::string words;
    for (int i = 0; i < 20000; ++i)
        words += "\\par";
    box.SetTextRTF(words);
    // One less than the number of pars, because the final par leaves no empty line.
    EXPECT_EQ(box.Text(), std::string(19999, '\n'));
}

TEST(RichTextBoxColours, cfIndexesTheColourTable)
{
    RichTextBox box;
    // The lone semicolon after \colortbl is entry 0, so red, green and blue are entries 1 to 3 and
    // \cf7 points past the table.
    box.SetTextRTF(R"({\rtf1{\colortbl ;\red227\green38\blue33;\red0\green128\blue0;)"
                   R"(\red51\green51\blue204;}\cf1 A\cf2 B\cf0 C\cf7 D{\cf3 E}F\cf1 G\plain H})");
    ASSERT_EQ(box.Text(), "ABCDEFGH");
    struct Expect
    {
        const char *name;
        // No value means the character carries no colour of its own and takes the default one.
        std::optional<QColor> colour;
    } expect[] = {
        {"cf1 red", QColor(227, 38, 33)},
        {"cf2 green", QColor(0, 128, 0)},
        {"cf0 the default colour", std::nullopt},
        {"cf beyond the table the default colour", std::nullopt},
        {"cf3 inside a group blue", QColor(51, 51, 204)},
        {"the group's end restores the colour", std::nullopt},
        {"cf1 again", QColor(227, 38, 33)},
        {"plain restores the default", std::nullopt},
    };
    // The text has one letter for each entry, so position i belongs to expect[i]. F follows the
    // blue group and falls back to what held before it, the default left by \cf7.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(colourAt(box, i), expect[i].colour) << expect[i].name;
}

TEST(RichTextBoxColours, theEmptyFirstEntryIsTheAutomaticColour)
{
    RichTextBox box;
    // The entries are empty, (1, 2, 3), empty and blue 9, so \cf2 names an empty entry in the
    // middle of the table and \cf3 one with red and green left out.
    box.SetTextRTF(R"({\rtf1{\colortbl;\red1\green2\blue3;;\blue9;}\cf1 a\cf2 b\cf3 c})");
    ASSERT_EQ(box.Text(), "abc");
    EXPECT_EQ(colourAt(box, 0), QColor(1, 2, 3));
    EXPECT_EQ(colourAt(box, 1), std::nullopt) << "an empty entry is automatic";
    EXPECT_EQ(colourAt(box, 2), QColor(0, 0, 9)) << "missing parts are 0";
}

TEST(RichTextBoxColours, runsKeepTheWidgetsFont)
{
    RichTextBox box;
    QFont font = box.font();
    // A size that differs from the usual one, so that a fallback to the standard font would be
    // noticed.
    font.setPointSize(font.pointSize() + 5);
    box.setFont(font);
    box.SetTextRTF(R"({\rtf1{\colortbl ;\red1\green2\blue3;}\cf1 a})");
    QTextCursor cursor(box.document());
    // charFormat describes the character before the cursor, so position 1 gives the format of the
    // "a".
    cursor.setPosition(1);
    // A point size in the run would override the document's default font, and the widget's font
    // would no longer reach the coloured text.
    EXPECT_FALSE(cursor.charFormat().hasProperty(QTextFormat::FontPointSize));
    EXPECT_EQ(box.document()->defaultFont().pointSize(), font.pointSize());
}

TEST(RichTextBoxSelection, countsCharactersOfThePlainText)
{
    RichTextBox box;
    // The plain text is "abc\ndef", 7 characters, with the line end counted as one.
    box.SetTextRTF(R"({\rtf1 abc\par def})");
    box.SetSelStart(2);
    EXPECT_EQ(box.SelStart(), 2);
    EXPECT_EQ(box.SelLength(), 0);
    box.SetSelLength(3);
    EXPECT_EQ(box.SelStart(), 2);
    EXPECT_EQ(box.SelLength(), 3);
    // Qt's cursor gives a paragraph end as U+2029; the clipboard below must have it as an ordinary
    // line feed.
    EXPECT_EQ(box.textCursor().selectedText(), QStringLiteral("c\u2029d"));
    // Emptied first, so that text left from before cannot pass for the copy.
    QApplication::clipboard()->clear();
    box.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("c\nd"))
        << "copy takes the selection";

    box.SetSelStart(-5);
    EXPECT_EQ(box.SelStart(), 0) << "a start before the text is its start";
    box.SetSelLength(1000);
    EXPECT_EQ(box.SelLength(), 7) << "a length past the end reaches the end";
    box.SetSelStart(1000);
    EXPECT_EQ(box.SelStart(), 7);
    EXPECT_EQ(box.SelLength(), 0) << "setting the start drops the selection";

    // A selection is made first, so that the zeros below come from the new text and not from the
    // state before.
    box.SetSelStart(1);
    box.SetSelLength(2);
    box.SetTextRTF(R"({\rtf1 xyz})");
    EXPECT_EQ(box.SelStart(), 0) << "new text puts the caret at the start";
    EXPECT_EQ(box.SelLength(), 0);
}

TEST(RichTextBoxView, newTextShowsTheTopNotTheEnd)
{
    RichTextBox box;
    // Far too low for 200 lines, so the box has to scroll.
    box.resize(200, 60);
    box.show();
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < 200; ++i)
        rtf += "line " + std::to_string(i) + "\\par ";
    rtf += "}";
    box.SetTextRTF(rtf);
    // Lets pending layout and scrolling happen before the bar is read.
    QApplication::processEvents();
    // Without a range to scroll, a value of 0 would prove nothing.
    ASSERT_GT(box.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(box.verticalScrollBar()->value(), 0);
    // Scrolled to the end first, so the second text has to move the bar back.
    box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
    box.SetTextRTF(rtf);
    QApplication::processEvents();
    EXPECT_EQ(box.verticalScrollBar()->value(), 0) << "an update goes back to the top";
    // Painting must be on after the text has been set, or the box would keep showing its old
    // contents.
    EXPECT_TRUE(box.updatesEnabled());
    EXPECT_TRUE(box.isReadOnly());
}

TEST(RichTextBoxMouse, mouseUpGivesButtonShiftAndPosition)
{
    struct Case
    {
        const char *name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        int wantButton;
        // Shift counts as 1, Ctrl and Alt together as 6, and all three add up to 7.
        int wantShift;
    } cases[] = {
        {"left", Qt::LeftButton, Qt::NoModifier, 1, 0},
        {"right with shift", Qt::RightButton, Qt::ShiftModifier, 2, 1},
        {"middle with ctrl and alt", Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier, 4, 6},
        {"right with all three", Qt::RightButton,
         Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 2, 7},
    };
    RichTextBox box;
    box.resize(200, 100);
    box.show();
    for (const Case &c : cases) {
        std::vector<std::tuple<int, int, QPoint>> seen;
        const auto connection =
            QObject::connect(&box, &RichTextBox::MouseUp, [&](int button, int shift, QPoint at) {
                seen.emplace_back(button, shift, at);
            });
        const QPointF local(10, 12);
        // No button is given as still held, because a release reports the state after the button
        // went up.
        QMouseEvent release(QEvent::MouseButtonRelease, local, box.viewport()->mapToGlobal(local),
                            c.button, Qt::NoButton, c.modifiers);
        // A scroll area gets its mouse events through the viewport, so the event is sent there and
        // not to the box.
        QApplication::sendEvent(box.viewport(), &release);
        // The handler writes to this round's vector, so it has to go before the vector does.
        QObject::disconnect(connection);
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_EQ(std::get<0>(seen[0]), c.wantButton) << c.name;
        EXPECT_EQ(std::get<1>(seen[0]), c.wantShift) << c.name;
        // The signal gives the position in the box, which differs from the viewport's by the frame
        // around it.
        EXPECT_EQ(std::get<2>(seen[0]), box.viewport()->mapTo(&box, QPoint(10, 12))) << c.name;
    }
}

TEST(RtfEscapeTest, escapesWhatRtfReads)
{
    // The control character case passes its length because a NUL would otherwise end the string
    // early: five control bytes become five blanks before the x. The reader drops raw control
    // characters, so without the blanks neighbouring words would run together.
    const struct
    {
        const char *name;
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "T1 abc", "T1 abc"},
        {"backslash and braces", "a\\b{c}", "a\\\\b\\{c\\}"},
        {"bytes above 0x7f in lower-case hex", "\xE4\x80\xFF", "\\'e4\\'80\\'ff"},
        {"control characters become blanks", std::string("\x01\t\r\n\0x", 6), "     x"},
        {"empty", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RtfEscape(c.in), c.out) << c.name;
}

TEST(RtfEscapeTest, everyPrintableByteShowsAsWritten)
{
    std::string bytes;
    // The counter is an int, since a byte could never pass 0xFF and the loop would not end.
    for (int b = 0x20; b <= 0xFF; ++b)
        bytes += static_cast<char>(b);
    RichTextBox box;
    // The blank after \rtf1 only ends the control word. The bytes themselves begin with a blank,
    // 0x20, which must still be shown.
    box.SetTextRTF("{\\rtf1 " + RtfEscape(bytes) + "}");
    EXPECT_EQ(box.Text(), platform::cp1252::toUtf8(bytes));
}
