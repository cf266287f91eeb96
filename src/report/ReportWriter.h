#pragma once

#include "Runtime.h"

#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QLocale>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The analysis report: an HTML page beside the program (its full name & ".htm") with the
/// picture of the view, the name, path and date of the file, its first lines, the extents,
/// the times per tool and the user's comments, which are also kept inside the file as
/// comment lines "<!--|add<i>|<name>|<text>|-->" so that the next opening restores them.
///
/// The file is Windows-1252, every line ended by CR LF, and replaced whole and atomically:
/// a failed write keeps the old report. Texts are UTF-8 inside; a character the code page
/// lacks is written as "&#N;". In the stored comment lines CR LF is the byte 254, and
/// "&", ">", a literal 254 and, in names, "|" are written as entities, so a stored comment
/// cannot end early and every text comes back as it was.
namespace report {

/// One comment tab: its name and its text (lines ended by LF or CR LF).
struct ReportComment
{
    std::string Name;
    std::string Text;
    bool operator==(const ReportComment &) const = default;
};

/// Everything the writer reads. The analysis window fills it from the active document,
/// the benchmark program from a file it read itself.
struct AnalysisSource
{
    /// The document's name as the document holds it: a full path, or the name of a new
    /// document ("Untitled 3"), which counts as untitled like "".
    std::string DocPath;
    /// The editor's lines, 0-based, UTF-8.
    std::function<std::int32_t()> LineCount = [] { return 0; };
    std::function<std::string(std::int32_t)> GetLine = [](std::int32_t) { return std::string(); };
    /// Smallest x, y, z, then largest x, y, z of the toolpath.
    std::array<double, 6> Bounds{};
    RuntimeResult Runtime;
    /// UI text n (UTF-8).
    std::function<std::string(int)> UIText;
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    QLocale Locale = QLocale::system();
    /// The data folder with its trailing "/": the picture files and the untitled report.
    std::string DataFolder;
    /// The setting "Analysis"/"ErsteZeilen" as text.
    std::string ErsteZeilen = "5";
    /// The last-write time of a file; nothing when it cannot be read.
    std::function<std::optional<QDateTime>(const std::string &)> FileDate;
};

/// A name that is no absolute path (a new document's name, or "").
bool IsUntitled(std::string_view docPath);
/// The document path the report names: the document's own, or DataFolder & "temp".
std::string ReportDocPath(const AnalysisSource &source);
/// ReportDocPath & ".htm".
std::string ReportPath(const AnalysisSource &source);

/// The file's bytes. With comments (tab i is comments[i - 1]) the tabs with a text are
/// stored and shown; keptPicture (cp1252 lines ended by CR LF) replaces the picture files.
std::string BuildReport(const AnalysisSource &source, const std::vector<ReportComment> *comments,
                        std::string_view keptPicture = {});
/// Builds the report and replaces ReportPath with it.
platform::file::WriteResult HTMLSchreiben(const AnalysisSource &source,
                                          const std::vector<ReportComment> *comments,
                                          std::string_view keptPicture = {});

/// The picture element of an existing report, in the writer's own form only: the start line
/// "<img src="data:image/png;base64," (or bmp), one line of Base64, and the line "">",
/// each with CR LF. Anything else gives "", so the next writing embeds the current picture.
std::string BildRetten(std::string_view reportBytes);
/// The comments stored in a report for tabs 1..tabCount (entry i - 1); a later line for a
/// tab overwrites an earlier one. Texts come back with CR LF.
std::vector<std::optional<ReportComment>> RestoreComments(std::string_view reportBytes,
                                                          int tabCount);

/// How many program lines the report lists: the setting read with "," or "." and rounded
/// half to even; 0 gives 5, above 1000 gives 1000; a negative number lists every line.
std::int32_t ErsteZeilenCount(std::string_view setting);
/// Minutes as "hh:mm:ss" (hours not limited), whole seconds rounded half to even; 0 gives "".
std::string ZeitText(double minutes);
/// A 0x00BBGGRR colour as "RRGGBB"; a negative value gives "".
std::string LongToHex(std::int64_t colour);
/// "<" and ">" as entities; "&" and quotes stay.
std::string HTMLMaskieren(std::string_view text);
/// Every "|" of a template becomes a double quote.
std::string AnfuehrungszeichenSetzen(std::string_view templ);
/// The locale's general date form: short date and long time, the time left out at midnight.
QString GeneralDate(const QLocale &locale, const QDateTime &moment);
/// The locale's long time form without a time zone.
QString LongTime(const QLocale &locale, const QTime &time);

} // namespace report
