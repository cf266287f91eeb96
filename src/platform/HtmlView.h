#pragma once

#include <QByteArray>
#include <QString>
#include <QTextBrowser>

class QPrinter;

namespace platform {

/// The browser of the windows that show HTML pages: a read-only rich-text view of local
/// pages. It never fetches from the network and opens no link by itself: a click on a link
/// only raises anchorClicked, and the window decides what it means.
class HtmlView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit HtmlView(QWidget *parent = nullptr);

    /// The text of a page's bytes: UTF-8 when the page declares that charset, else
    /// Windows-1252 (which the Latin-1 pages read as well). Each attribute
    /// bgcolor = "RRGGBB" (six hex digits, blanks around "=" allowed) becomes
    /// bgcolor="#RRGGBB": without the "#" the rich-text engine paints no colour.
    static QString DisplayText(const QByteArray &bytes);

    /// Shows the file as DisplayText of its bytes, its folder the base of relative
    /// names; shown again after every call, so a rewritten file never shows a stale
    /// copy. False, and an empty view, when the file cannot be read.
    bool ShowFile(const QString &path);
    /// Shows the text of a page, the folder of path the base of relative names.
    void ShowText(const QString &html, const QString &path);

    /// Prints the document as it is shown, with the fix-ups of DisplayText.
    void PrintTo(QPrinter &printer) const;

protected:
    /// Pages go through DisplayText; other resources load only from local files and
    /// data addresses.
    QVariant loadResource(int type, const QUrl &name) override;
};

} // namespace platform
