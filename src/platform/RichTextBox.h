#pragma once

#include <QTextEdit>

#include <string>
#include <string_view>

namespace platform {

/// The rich-text box of the windows: a read-only text box that shows a small RTF
/// document. It reads the part of RTF the program writes: groups, the colour table,
/// \cfN colours, \par, \line, \tab, the escapes \\ \{ \} and \'hh (a Windows-1252 byte),
/// \uN with its \ucN fallback; other control words and destinations are skipped. Runs take
/// the widget's font; only their colour is set. Selection and clipboard are the text box's
/// own; the box has no context menu of its own.
class RichTextBox : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);

    /// Shows the RTF text; "" empties the box. Any bytes are accepted: what the reader
    /// does not know is passed over. The caret goes to the start and the box to its top.
    void SetTextRTF(std::string_view rtf);
    /// The RTF text last set.
    const std::string &TextRTF() const { return rtf; }
    /// The plain text shown, UTF-8, lines joined by "\n". Each \par ends a line and only
    /// text after it opens the next, so "a\par" reads "a" and "a\par\par" reads "a\n".
    std::string Text() const;

    /// Selection in characters of the plain text (UTF-16 units, a line end counts one).
    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int start);
    void SetSelLength(int length);

signals:
    /// A mouse button went up over the box: button 1 left, 2 right, 4 middle; the shift
    /// state 1 Shift, 2 Ctrl, 4 Alt; the position in pixels of the box.
    void MouseUp(int button, int shift, QPoint at);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::string rtf;
};

/// Escapes a text for an RTF document: \ { } get a backslash, bytes 0x80 and above
/// (Windows-1252) become \'hh, control characters become blanks.
std::string RtfEscape(std::string_view cp1252);

} // namespace platform
