#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace platform {
class HtmlView;
}

namespace report {

/// The report as the window shows and prints it: the page's display text (charset and
/// colours, platform::HtmlView::DisplayText), and the program lines, which the file holds
/// as one element with a "<br>" after each line, as one paragraph per line without
/// margins. The rich-text engine lays a single paragraph of a million lines out many times
/// slower than a million paragraphs; the lines look the same. The file is not changed.
QString ReportDisplayText(const QByteArray &reportBytes);

/// Shows the report file in the browser; false, and an empty browser, when it cannot be
/// read.
bool ShowReport(platform::HtmlView &browser, const std::string &reportPath);

} // namespace report
