// export_bench: reads one program with the reader of its dialect and writes it with the
// writer of a format, as the export menu and its dialogs do, without a window.
//
//   export_bench --from DIALECT [--ini PATH] [--lang ENG|DEU] [--hide ROW]...
//                [--rapids-hidden] --to FORMAT [--arcs commands|deviation:MM|count:N]
//                SOURCE OUT
//
// The settings come from PATH (default data/QUARN.INI of the source tree), which is only
// read; the UI texts from data/Lang. --hide hides a layer row (1-based) of the read,
// --rapids-hidden clears the document's rapid-move display. Prints elements, lines, bytes,
// read seconds, write seconds and peak bytes, one per line; a failed write exits with 1 and
// the report on stderr. --arcs chooses how the HPGL writer writes arcs and circles (arc
// commands by default); its scale comes from App/HPGLFactor of the settings, and the
// source dialect says whether the moves are ordered, as in the HPGL export dialog. The
// drawing-* formats convert a drawing with the machining values of Export/GCodeOut<row>.

#include "ProcessMeasures.h"
#include "export/DXFWriter.h"
#include "export/DrawingConverter.h"
#include "export/ElementTable.h"
#include "export/ExportFrame.h"
#include "export/HPGLWriter.h"
#include "export/NCWriter.h"

#include "core/m_App.h"
#include "interpret/GrafikMachen.h"
#include "interpret/NCSettings.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#ifndef QUARN_SOURCE_DIR
#define QUARN_SOURCE_DIR "."
#endif

namespace {

using namespace interpret;

int usage()
{
    std::fprintf(
        stderr, "usage: export_bench --from DIALECT [--ini PATH] [--lang ENG|DEU] [--hide ROW]...\n"
                "                    [--rapids-hidden] --to FORMAT\n"
                "                    [--arcs commands|deviation:MM|count:N] SOURCE OUT\n");
    return 2;
}

class NoProgress : public ProgressSink
{
public:
    void Init(std::int32_t) override {}
    void Show(std::int32_t) override {}
    void Reset() override {}
};

/// What every format's writer gets.
struct Job
{
    const exporter::ExportSource &source;
    const platform::ini::Document &settings;
    std::string from;   ///< the source dialect
    std::string target; ///< the OUT path
    std::string sourcePath;
    exporter::HPGLWriterOptions hpgl;
};

std::string setting(const platform::ini::Document &settings, std::string_view section,
                    std::string_view key)
{
    return settings.value(section, key).value_or(std::string());
}

/// G-code: the style's header template goes in as the dialog passes it.
exporter::OutputLines gcode(const Job &job, const char *style)
{
    std::string header = setting(job.settings, style, "ProgramName");
    if (header.empty())
        header = "% (#)";
    const exporter::NCWriterOptions options = exporter::NCWriterOptionsFromValues(
        [&](std::string_view key) { return setting(job.settings, style, key); });
    return exporter::WriteNCProgram(job.source, style, job.from, header, options);
}

/// Heidenhain and ISEL: the target path names the program, as the menu passes it.
exporter::OutputLines ncNamed(const Job &job, const char *style)
{
    const exporter::NCWriterOptions options = exporter::NCWriterOptionsFromValues(
        [&](std::string_view key) { return setting(job.settings, style, key); });
    return exporter::WriteNCProgram(job.source, style, job.from, job.target, options);
}

/// HPGL: the scale of the settings, the ordered flag of the source dialect.
exporter::OutputLines hpgl(const Job &job)
{
    exporter::HPGLWriterOptions options = job.hpgl;
    options.Scale = exporter::HPGLScaleFromSetting(setting(job.settings, "App", "HPGLFactor"));
    options.Geordnet = exporter::IsOrderedLanguage(job.from);
    return exporter::WriteHPGL(job.source, options);
}

/// A drawing converted as the conversion dialog does: the values of "Export"/"GCodeOut"
/// + row, a visible layer's entry without six parts taking the dialog's defaults; the
/// Heidenhain program named by SOURCE without folder and extension.
exporter::OutputLines drawing(const Job &job, const char *style)
{
    const exporter::NCOutput dialect = exporter::NCOutputOfStyle(style);
    const exporter::DrawingOptions options = exporter::DrawingOptionsFromValues(
        [&](std::string_view key) { return setting(job.settings, style, key); }, dialect);
    std::string name = job.sourcePath.substr(job.sourcePath.find_last_of('/') + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return exporter::ConvertDrawing(
        job.source, dialect, name, options,
        [&](std::int32_t row) {
            std::string entry = setting(job.settings, "Export", "GCodeOut" + std::to_string(row));
            if (std::count(entry.begin(), entry.end(), ',') + 1 != exporter::DrawingValueCount)
                entry = "30,1,-1,100,630,5000";
            return entry;
        },
        nullptr);
}

/// --arcs: "commands", "deviation:MM" or "count:N".
bool parseArcs(std::string_view arg, exporter::HPGLWriterOptions &options)
{
    auto value = [&](std::string_view prefix, double &out) {
        if (arg.substr(0, prefix.size()) != prefix)
            return false;
        const std::string number(arg.substr(prefix.size()));
        char *end = nullptr;
        out = std::strtod(number.c_str(), &end);
        return !number.empty() && end && *end == 0 && out > 0;
    };
    double v = 0;
    if (arg == "commands") {
        options.ExportAsLines = false;
        return true;
    }
    if (value("deviation:", v)) {
        options.ExportAsLines = true;
        options.LineMode = 0;
        options.Deviation = v;
        return true;
    }
    if (value("count:", v)) {
        options.ExportAsLines = true;
        options.LineMode = 1;
        options.Deviation = v;
        return true;
    }
    return false;
}

/// DXF: the rapid layers' prefix in the UI language of --lang.
exporter::OutputLines dxf(const Job &job)
{
    return exporter::WriteDXF(job.source, m_App::LangStr[577]);
}

/// The table: the options of section TabExport; the feed cell follows the process locale.
exporter::OutputLines table(const Job &job)
{
    const exporter::ElementTableOptions options = exporter::ElementTableOptionsFromValues(
        [&](std::string_view key) { return setting(job.settings, "TabExport", key); });
    return exporter::WriteElementTable(job.source, options, exporter::ElementTableHeadings());
}

/// The formats of --to: name, the member a failure names, the writer.
struct Format
{
    const char *name;
    const char *member;
    exporter::OutputLines (*write)(const Job &);
};

const Format formats[] = {
    {"dina", "f_DOC.ExportGCodeAllgemein", [](const Job &j) { return gcode(j, "dina"); }},
    {"dinb", "f_DOC.ExportGCodeAllgemein", [](const Job &j) { return gcode(j, "dinb"); }},
    {"dinc", "f_DOC.ExportGCodeAllgemein", [](const Job &j) { return gcode(j, "dinc"); }},
    {"heidenhain", "f_DOC.ExportGCodeAllgemein",
     [](const Job &j) { return ncNamed(j, "heidenhain"); }},
    {"iselncp", "f_DOC.ExportGCodeAllgemein", [](const Job &j) { return ncNamed(j, "iselncp"); }},
    {"hpgl", "f_DOC.ExportHPGL", hpgl},
    {"dxf", "f_DOC.ExportDXF", dxf},
    {"table", "f_DOC.TABSchreiben", table},
    {"drawing-dina", "f_DOC.ExportGCodeAusHPGL", [](const Job &j) { return drawing(j, "dina"); }},
    {"drawing-dinb", "f_DOC.ExportGCodeAusHPGL", [](const Job &j) { return drawing(j, "dinb"); }},
    {"drawing-dinc", "f_DOC.ExportGCodeAusHPGL", [](const Job &j) { return drawing(j, "dinc"); }},
    {"drawing-heidenhain", "f_DOC.ExportHeidenHain",
     [](const Job &j) { return drawing(j, "heidenhain"); }},
    {"drawing-iselncp", "f_DOC.ExportISEL", [](const Job &j) { return drawing(j, "iselncp"); }},
};

} // namespace

int main(int argc, char **argv)
{
    std::string from, to, ini = std::string(QUARN_SOURCE_DIR) + "/data/QUARN.INI", lang = "ENG";
    std::vector<std::string> paths;
    std::vector<long> hidden;
    bool rapidsHidden = false;
    exporter::HPGLWriterOptions hpglOptions;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--from" && i + 1 < argc)
            from = argv[++i];
        else if (arg == "--to" && i + 1 < argc)
            to = argv[++i];
        else if (arg == "--ini" && i + 1 < argc)
            ini = argv[++i];
        else if (arg == "--lang" && i + 1 < argc)
            lang = argv[++i];
        else if (arg == "--hide" && i + 1 < argc)
            hidden.push_back(std::strtol(argv[++i], nullptr, 10));
        else if (arg == "--arcs" && i + 1 < argc) {
            if (!parseArcs(argv[++i], hpglOptions))
                return usage();
        } else if (arg == "--rapids-hidden")
            rapidsHidden = true;
        else if (!arg.empty() && arg[0] != '-')
            paths.emplace_back(arg);
        else
            return usage();
    }
    if (from.empty() || to.empty() || paths.size() != 2)
        return usage();
    for (char &c : from)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    const Format *format = nullptr;
    for (const Format &f : formats) {
        if (to == f.name)
            format = &f;
    }
    if (!format) {
        std::fprintf(stderr, "no writer for format \"%s\"\n", to.c_str());
        return 2;
    }
    const ReaderFunction reader = readerOfLanguage(from);
    if (!reader) {
        std::fprintf(stderr, "no reader for dialect \"%s\"\n", from.c_str());
        return 2;
    }

    platform::msgbox::Script reports; // the reports go to stderr, never into a window
    m_App::AppEnv.LanguageFile = std::string(QUARN_SOURCE_DIR) + "/data/Lang/" + lang + ".TXC";
    if (!m_App::LoadLanguageFile()) {
        std::fprintf(stderr, "cannot read the UI texts of %s\n", lang.c_str());
        return 1;
    }
    platform::ini::Document settings;
    if (!platform::ini::load(ini, settings)) {
        std::fprintf(stderr, "cannot read %s\n", ini.c_str());
        return 1;
    }

    ReaderInput input;
    if (from != "hpgl" && from != "dxf")
        input.Settings =
            NCSettingsFromValues([&](std::string_view key) { return setting(settings, from, key); },
                                 NCSettings{}, nullptr);
    if (from == "hpgl")
        input.HPGLFactor =
            HPGLFactorFromValue(settings.value("App", "HPGLFactor").value_or("0.025"));
    if (!platform::file::readAll(paths[0], input.Text)) {
        std::fprintf(stderr, "cannot read %s\n", paths[0].c_str());
        return 1;
    }
    input.LineCount = std::max(1, countLines(input.Text));
    input.Language = from;

    NoProgress progress;
    const auto readStart = std::chrono::steady_clock::now();
    ReadResult read = reader(input, progress);
    const auto readEnd = std::chrono::steady_clock::now();
    std::string().swap(input.Text);
    for (long row : hidden) {
        if (row >= 1 && row <= read.LayerCount)
            read.LayerListe[static_cast<std::size_t>(row)].Visible = 0;
    }
    std::int64_t elements = 0;
    for (std::size_t i = 1; i < read.ED.size(); ++i)
        elements += read.ED[i].Kind != KindEmpty;

    const exporter::ExportSource source{read.ED, read.ED_Count, read.LayerListe, !rapidsHidden};
    const Job job{source, settings, from, paths[1], paths[0], hpglOptions};
    const auto writeStart = std::chrono::steady_clock::now();
    exporter::OutputLines out;
    try {
        out = format->write(job);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", format->member, error.what());
        return 1;
    }
    const bool written = exporter::writeExportFile(paths[1], out.bytes(), format->member, __LINE__);
    const auto writeEnd = std::chrono::steady_clock::now();
    if (!written) {
        for (const platform::msgbox::Shown &box : reports.shown())
            std::fprintf(stderr, "%s\n", box.text.c_str());
        return 1;
    }
    std::printf("elements       %lld\n", static_cast<long long>(elements));
    std::printf("lines          %lld\n", static_cast<long long>(out.lineCount()));
    std::printf("bytes          %zu\n", out.bytes().size());
    std::printf("read seconds   %.4f\n",
                std::chrono::duration<double>(readEnd - readStart).count());
    std::printf("write seconds  %.4f\n",
                std::chrono::duration<double>(writeEnd - writeStart).count());
    std::printf("peak bytes     %lld\n", bench::peakResidentBytes());
    return 0;
}
