/*
 * Turns the bytes of an HTML page into text that Qt's rich-text engine can show, and limits what a
 * page may load. ShowFile reads and decodes through DisplayText, ShowText sets the base address
 * and the content, and loadResource answers when the engine asks for images, style sheets or
 * pages.
 */
#include "HtmlView.h"

#include "Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>

namespace platform {

namespace {

bool declaresUtf8(const QByteArray &bytes)
{
    // The declaration sits in the head; the first kilobytes are enough to find it.
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?\\s*utf-?8"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Latin-1 gives every byte a character, so the search works before the real encoding is known.
    return charset.match(QString::fromLatin1(bytes.left(4096))).hasMatch();
}

} // namespace

HtmlView::HtmlView(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
}

QString HtmlView::DisplayText(const QByteArray &bytes)
{
    QString text =
        declaresUtf8(bytes)
            ? QString::fromUtf8(bytes)
            : cp1252::toQString(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    // The six digits must fill the quotes, so "#FFCC00" and colour names are left alone.
    static const QRegularExpression bare(QStringLiteral("(bgcolor)\\s*=\\s*\"([0-9A-Fa-f]{6})\""),
                                         QRegularExpression::CaseInsensitiveOption);
    text.replace(bare, QStringLiteral("\\1=\"#\\2\""));
    return text;
}

bool HtmlView::ShowFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        clear();
        return false;
    }
    ShowText(DisplayText(file.readAll()), path);
    return true;
}

void HtmlView::ShowText(const QString &html, const QString &path)
{
    // The base is set before the HTML, so it is in place when the new content asks for images. An
    // absolute path keeps it independent of the current folder.
    document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    setHtml(html);
}

void HtmlView::PrintTo(QPrinter &printer) const
{
    document()->print(&printer);
}

QVariant HtmlView::loadResource(int type, const QUrl &name)
{
    // setHtml sets no source, so pages put in by ShowText resolve their relative names against the
    // document's base address.
    const QUrl base = source().isValid() ? source() : document()->baseUrl();
    const QUrl url = name.isRelative() && base.isValid() ? base.resolved(name) : name;
    if (url.scheme() == QLatin1String("data"))
        return QTextBrowser::loadResource(type, name);
    if (!url.isLocalFile())
        return {};
    if (type == QTextDocument::HtmlResource) {
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return DisplayText(file.readAll());
    }
    return QTextBrowser::loadResource(type, url);
}

} // namespace platform
