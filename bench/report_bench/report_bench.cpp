// report_bench: the analysis report of one file without a window.
//
//   report_bench --dialect NAME [--ini PATH] [--lang ENG|DEU] [--picture IMAGE]
//                [--comment TAB NAME TEXT]... [--untitled] [--now ISO-TIME] [--out PATH] FILE
//
// Reads FILE with the dialect's reader and the settings of --ini (default: data/QUARN.INI of
// the source tree), takes the UI texts from data/Lang/<code>.TXR of the source tree, runs
// the runtime and writes the report to FILE.htm, to --out, or with --untitled to the data
// folder's temp.htm ($QUARN_DATA_DIR). --picture fits the image into the data folder's
// $$$.png first. Comments come from --comment (an LF in TEXT breaks the line) or, without
// it, from the existing report. --now fixes the clock. Prints one line per layer
// "tool<TAB>name<TAB>colour<TAB>minutes", then the totals, the seconds of each step, the
// report's path and size and the peak memory.

#include "report/ReportWriter.h"
#include "report/Shot.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "interpret/GrafikMachen.h"
#include "interpret/NCSettings.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"

#include <QDateTime>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#ifndef QUARN_SOURCE_DIR
// Fallback for a build that does not define the source folder: the default INI and language paths
// are then relative to the working directory.
#define QUARN_SOURCE_DIR "."
#endif

namespace {

using namespace interpret;

// Returns the exit code, so that main() can leave with "return usage()". Code 2 stands for bad
// arguments, 1 for files that cannot be read or written.
int usage()
{
    std::fprintf(
        stderr,
        "usage: report_bench --dialect NAME [--ini PATH] [--lang ENG|DEU] [--picture IMAGE]\n"
        "       [--comment TAB NAME TEXT]... [--untitled] [--now ISO-TIME] [--out PATH] FILE\n");
    return 2;
}

long long peakBytes()
{
    // Linux gives ru_maxrss in kilobytes, hence the factor 1024.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

/// VmHWM and VmRSS of the process from /proc, in bytes.
long long statusBytes(std::string_view field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The field must stand at the start of the line and include its colon, because the number is
    // parsed right behind it: "VmRSS:   2048 kB" gives 2097152. The result is 0 when no line
    // matches.
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atoll(line.c_str() + field.size()) * 1024;
    return 0;
}

/// Starts a new peak: the peak from here on is measured apart from the read's.
void resetPeak()
{
    // Writing 5 makes the kernel set VmHWM back to the current resident size. The temporary stream
    // is flushed and closed at the end of this statement, so the reset is done before the caller
    // takes its baseline.
    std::ofstream("/proc/self/clear_refs") << "5";
}

class NoProgress : public ProgressSink
{
public:
    void Init(std::int32_t) override {}
    void Show(std::int32_t) override {}
    void Reset() override {}
};

/// Start offsets of the lines of the text as the editor counts them: a text ending in a
/// line break has an empty last line.
std::vector<std::size_t> lineStarts(const std::string &text)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Steps onto the LF of a CR LF pair, so that the pair counts as one break; otherwise an
        // extra empty line would begin between the two characters.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (text[i] == '\n' || text[i] == '\r')
            starts.push_back(i + 1);
    }
    return starts;
}

/// The extents of the elements: end points, and for arcs the quadrant points they sweep.
std::array<double, 6> extentsOf(const ReadResult &r)
{
    // Minimum X, Y, Z followed by maximum X, Y, Z. All six stay 0 when there is no element to
    // measure.
    std::array<double, 6> b{};
    bool any = false;
    auto take = [&](double x, double y, double z) {
        // The first point sets both corners. Starting from the zeros instead would pull the origin
        // into the extents of a part that lies away from it.
        if (!any) {
            b = {x, y, z, x, y, z};
            any = true;
            return;
        }
        b[0] = std::min(b[0], x), b[1] = std::min(b[1], y), b[2] = std::min(b[2], z);
        b[3] = std::max(b[3], x), b[4] = std::max(b[4], y), b[5] = std::max(b[5], z);
    };
    // Elements are numbered from 1, so slot 0 is passed over. The second condition keeps the index
    // inside the vector if the count is larger than the list.
    for (std::int32_t k = 1; k <= r.ED_Count && k < static_cast<std::int32_t>(r.ED.size()); ++k) {
        const ElementData &e = r.ED[static_cast<std::size_t>(k)];
        if (e.Kind == KindEmpty)
            continue;
        take(e.X1, e.Y1, e.Z1);
        take(e.X2, e.Y2, e.Z2);
        if (e.Kind != KindArc && e.Kind != KindCircle)
            continue;
        double a1 = e.Angle1, a2 = e.Angle2;
        if (e.Kind == KindCircle)
            a1 = 0, a2 = 360;
        // Brings the end angle above the start angle, so that a sweep across 0 degrees becomes one
        // rising range: 300 to 30 turns into 300 to 390. Equal angles become a full turn.
        while (a2 <= a1)
            a2 += 360;
        // Starts at the first multiple of 90 not below the start angle. For 300 to 390 that is
        // 360, the rightmost point of the circle; the next, 450, lies past the end. Between such
        // points an arc cannot reach further out than its ends, which were taken above.
        for (double q = std::ceil(a1 / 90) * 90; q <= a2; q += 90) {
            const double rad = q * 3.14159265358979 / 180;
            take(e.CX + e.Radius * std::cos(rad), e.CY + e.Radius * std::sin(rad), e.Z1);
        }
    }
    return b;
}

std::string number(double v)
{
    // Twelve significant digits without trailing zeros, so 2.50 prints as 2.5.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.12g", v);
    return buf;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

} // namespace

int main(int argc, char **argv)
{
    std::string dialect, ini = std::string(QUARN_SOURCE_DIR) + "/data/QUARN.INI", lang = "ENG";
    std::string picture, out, path, now;
    bool untitled = false;
    std::vector<report::ReportComment> comments;
    bool haveComments = false;
    // An option that lacks its value matches none of the branches with a value and ends in
    // usage(), as its dash keeps it from being taken for FILE. A second file name ends there too.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--dialect" && i + 1 < argc)
            dialect = argv[++i];
        else if (arg == "--ini" && i + 1 < argc)
            ini = argv[++i];
        else if (arg == "--lang" && i + 1 < argc)
            lang = argv[++i];
        else if (arg == "--picture" && i + 1 < argc)
            picture = argv[++i];
        else if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (arg == "--now" && i + 1 < argc)
            now = argv[++i];
        else if (arg == "--untitled")
            untitled = true;
        else if (arg == "--comment" && i + 3 < argc) {
            const int tab = std::atoi(argv[i + 1]);
            if (tab < 1 || tab > 7)
                return usage();
            // Comments are stored by tab, tab 1 at index 0. Giving tab 3 first makes three
            // entries, the first two empty, and tabs may come in any order. The list only grows,
            // so earlier entries survive.
            if (comments.size() < static_cast<std::size_t>(tab))
                comments.resize(static_cast<std::size_t>(tab));
            comments[static_cast<std::size_t>(tab - 1)] = {argv[i + 2], argv[i + 3]};
            haveComments = true;
            // Skips TAB, NAME and TEXT; the loop's own increment then moves past the option
            // itself.
            i += 3;
        } else if (!arg.empty() && arg[0] != '-' && path.empty())
            path = std::string(arg);
        else
            return usage();
    }
    if (dialect.empty() || path.empty() || (lang != "ENG" && lang != "DEU"))
        return usage();
    // The lower-case name is used from here on for the reader lookup, the comparisons with "hpgl"
    // and "dxf" and the INI section. The unsigned char parameter matters because tolower() is
    // undefined for negative values.
    std::transform(dialect.begin(), dialect.end(), dialect.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const ReaderFunction reader = readerOfLanguage(dialect);
    if (!reader) {
        std::fprintf(stderr, "no reader for dialect \"%s\"\n", dialect.c_str());
        return 2;
    }

    // LoadLanguageFile() takes no arguments, so the paths have to be in AppEnv before it is
    // called.
    m_App::AppEnv.IniFile = ini;
    m_App::AppEnv.LanguageFile = std::string(QUARN_SOURCE_DIR) + "/data/Lang/" + lang + ".TXC";
    if (!m_App::LoadLanguageFile())
        return 1;
    m_App::InitColorTable();
    const std::string dataFolder = platform::folders::dataFolder();

    platform::ini::Document settingsFile;
    if (!platform::ini::load(ini, settingsFile)) {
        std::fprintf(stderr, "cannot read %s\n", ini.c_str());
        return 1;
    }
    ReaderInput input;
    std::vector<std::string> faults;
    // HPGL and DXF have no NC settings to load. For the other dialects the values come from the
    // INI section named like the dialect, and a missing key is handed over as an empty string.
    if (dialect != "hpgl" && dialect != "dxf")
        input.Settings = NCSettingsFromValues(
            [&](std::string_view key) {
                return settingsFile.value(dialect, key).value_or(std::string());
            },
            NCSettings{}, &faults);
    if (dialect == "hpgl")
        input.HPGLFactor =
            HPGLFactorFromValue(settingsFile.value("App", "HPGLFactor").value_or("0.025"));
    if (!platform::file::readAll(path, input.Text)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    // An empty file still counts as one line.
    input.LineCount = std::max(1, countLines(input.Text));
    input.Language = dialect;

    // The clock starts after the file has been loaded, so read_s covers the reader and the line
    // index but no disk access.
    auto start = std::chrono::steady_clock::now();
    NoProgress progress;
    ReadResult read = reader(input, progress);
    // The editor's lines: the window's editor holds them before the report is asked for.
    const std::vector<std::size_t> starts = lineStarts(input.Text);
    const double readSeconds = seconds(start);

    if (!picture.empty()) {
        std::string reason;
        // The name is appended directly, so the data folder string has to end in its own
        // separator. Fitting the picture before resetPeak() keeps its memory out of extra_mb.
        if (!report::FitPictureFile(picture, dataFolder + "$$$.png", &reason)) {
            std::fprintf(stderr, "%s\n", reason.c_str());
            return 1;
        }
    }

    // The order matters: reset the peak, note the resident size, then do the work. At the end
    // VmHWM less this baseline is what runtime and report needed on top: 300 MB here and a peak of
    // 420 MB give 120. The read itself is left out.
    resetPeak();
    const long long baseline = statusBytes("VmRSS:");

    start = std::chrono::steady_clock::now();
    const double factor = report::RuntimeFactor(
        dialect, m_Registry::INIGetDefault(report::RuntimeSection(dialect), "RuntimeFactor", "1"));
    const report::RuntimeResult runtime = report::ComputeRuntime(
        read.ED, read.ED_Count, read.LayerListe, read.LayerCount, m_App::ColorTable, factor);
    const double runtimeSeconds = seconds(start);

    // write_s begins here and covers setting up the source, restoring the comments, building the
    // report and writing it.
    start = std::chrono::steady_clock::now();
    report::AnalysisSource source;
    char resolved[4096];
    // realpath() fails for a path it cannot resolve; the path is then used as it was given.
    source.DocPath =
        untitled ? "Untitled 1" : (realpath(path.c_str(), resolved) ? std::string(resolved) : path);
    // This function and GetLine hold references to starts and input.Text, so both must stay alive
    // and unchanged until the report is built.
    source.LineCount = [&] { return static_cast<std::int32_t>(starts.size()); };
    // Lines are counted from 0, and i is not checked: it has to be below LineCount().
    source.GetLine = [&](std::int32_t i) {
        const std::size_t from = starts[static_cast<std::size_t>(i)];
        std::size_t to = static_cast<std::size_t>(i) + 1 < starts.size()
                             ? starts[static_cast<std::size_t>(i) + 1]
                             : input.Text.size();
        while (to > from && (input.Text[to - 1] == '\n' || input.Text[to - 1] == '\r'))
            --to;
        // Converted line by line, because the starts are byte offsets into the unconverted text
        // and would no longer fit after a conversion of the whole.
        return platform::cp1252::toUtf8(std::string_view(input.Text).substr(from, to - from));
    };
    source.Bounds = extentsOf(read);
    source.Runtime = runtime;
    // Numbers outside the loaded table, and 0, give an empty text instead of an access past its
    // end.
    source.UIText = [](int n) {
        return n > 0 && n < m_App::LangStrCount ? m_App::LangStr[static_cast<std::size_t>(n)]
                                                : std::string();
    };
    if (!now.empty()) {
        const QDateTime fixed = QDateTime::fromString(QString::fromStdString(now), Qt::ISODate);
        if (!fixed.isValid()) {
            std::fprintf(stderr, "not an ISO time: %s\n", now.c_str());
            return 2;
        }
        // Captured by value, since fixed ends with this block while source.Now is called later.
        source.Now = [fixed] { return fixed; };
    }
    source.DataFolder = dataFolder;
    source.ErsteZeilen = m_Registry::INIGetDefault("Analysis", "ErsteZeilen", "5");

    // ReportPath() works from the source, so this has to follow the setting of DocPath and
    // DataFolder.
    const std::string reportPath = out.empty() ? report::ReportPath(source) : out;
    // The old report must be read before writeAtomically() replaces it, as both use the same path.
    // Comments given on the command line replace the old ones as a whole; the two are not merged.
    if (!haveComments) {
        std::string existing;
        if (platform::file::readAll(reportPath, existing)) {
            for (auto &restored : report::RestoreComments(existing, 7)) {
                // A tab without a comment still gets an empty entry, so the later ones keep their
                // position. Only a comment that was really found sets haveComments; otherwise
                // BuildReport() gets a null pointer.
                comments.push_back(restored.value_or(report::ReportComment{}));
                haveComments = haveComments || restored.has_value();
            }
        }
    }
    const std::string bytes = report::BuildReport(source, haveComments ? &comments : nullptr);
    const auto written = platform::file::writeAtomically(reportPath, bytes);
    const double writeSeconds = seconds(start);
    if (!written) {
        std::fprintf(stderr, "cannot write %s: %s\n", reportPath.c_str(), written.reason.c_str());
        return 1;
    }
    // Read only after the write, so that the peak includes building the report and putting it on
    // disk.
    const long long extra = statusBytes("VmHWM:") - baseline;

    for (std::size_t i = 1; i < runtime.Rows.size(); ++i)
        std::printf("tool\t%s\t%u\t%s\n", runtime.Rows[i].Name.c_str(), runtime.Rows[i].Colour,
                    number(runtime.Rows[i].Minutes).c_str());
    std::printf("rapid\t%s\n", number(runtime.Totals.RapidLength).c_str());
    std::printf("feed\t%s\n", number(runtime.Totals.FeedLength).c_str());
    std::printf("time\t%s\n", number(runtime.Totals.MachiningTime).c_str());
    std::printf("read_s\t%.6f\n", readSeconds);
    std::printf("runtime_s\t%.6f\n", runtimeSeconds);
    std::printf("write_s\t%.6f\n", writeSeconds);
    std::printf("report\t%s\t%zu\n", reportPath.c_str(), bytes.size());
    // Divided by 1048576, so these megabytes are units of 1024 times 1024 bytes.
    std::printf("extra_mb\t%.3f\n", static_cast<double>(extra) / 1048576.0);
    std::printf("peak_mb\t%.3f\n", static_cast<double>(peakBytes()) / 1048576.0);
    return 0;
}
