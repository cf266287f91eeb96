#include "ReportView.h"

#include "platform/HtmlView.h"

#include <QFile>
#include <QRegularExpression>

namespace report {

QString ReportDisplayText(const QByteArray &reportBytes)
{
    QString text = platform::HtmlView::DisplayText(reportBytes);
    // The writer's form: "<p>", the heading, "<br>", then on one line the lines each ended
    // by "<br>" inside one font element, "...</font></p>". The lines are escaped, so the
    // element holds no other tag.
    static const QRegularExpression head(QStringLiteral(
        "<p>\\r\\n(<font size=\"\\d\">[^<]*</font>)\\r\\n<br>\\r\\n<font size=\"(\\d)\">"));
    static const QRegularExpression otherTag(QStringLiteral("<(?!br>)"));
    // The first section of that form whose element holds line breaks (the file's location
    // before it has the same form with one line).
    QRegularExpressionMatch found;
    qsizetype end = -1;
    QString body;
    for (auto it = head.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch candidate = it.next();
        const qsizetype close = text.indexOf(QStringLiteral("</font>"), candidate.capturedEnd());
        if (close < 0)
            break;
        const QString inside = text.mid(candidate.capturedEnd(), close - candidate.capturedEnd());
        if (inside.contains(QStringLiteral("<br>")) && !inside.contains(otherTag)) {
            found = candidate;
            end = close;
            body = inside;
            break;
        }
    }
    if (end < 0)
        return text;
    const QString size = found.captured(2);
    const QString line = QStringLiteral("<p style=\"margin-top:0px;margin-bottom:0px\">"
                                        "<font size=\"%1\">")
                             .arg(size);
    QString lines = body;
    lines.replace(QStringLiteral("<br>"), QStringLiteral("</font></p>") + line);
    const QString opening = QStringLiteral("<p style=\"margin-bottom:0px\">") + found.captured(1) +
                            QStringLiteral("</p>") + line;
    text.replace(end - body.size(), body.size(), lines);
    text.replace(found.capturedStart(), found.capturedLength(), opening);
    return text;
}

bool ShowReport(platform::HtmlView &browser, const std::string &reportPath)
{
    const QString path = QString::fromStdString(reportPath);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        browser.clear();
        return false;
    }
    browser.ShowText(ReportDisplayText(file.readAll()), path);
    return true;
}

} // namespace report
