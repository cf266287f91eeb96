// The NC text transformations on a program file, as the dialogs' buttons run them once
// they have read their controls:
//   transform_bench scale [--row LETTER=FACTOR]... [--uniform] FILE OUT
//   transform_bench nospaces FILE OUT
//   transform_bench spaces [--letters "G X Y Z I J K F M S T"] FILE OUT
//   transform_bench noemptylines FILE OUT
//   transform_bench renumber [--leader TEXT] [--start N] [--step N] [--digits N] [--zeros]
//                   [--space] [--ignore-unnumbered] [--drop CHARS] [--drop-empty]
//                   [--lines FIRST-LAST] [--propose] FILE [OUT]
// and --engine anywhere to run the rules alone, without the editor.
// FILE (Windows-1252) is loaded into a real editor on the offscreen platform. Scale rows
// (at most seven, in row order; the letter may be empty) read their factor as the factor
// box's text is read. --lines selects from the start of line FIRST to the end of line LAST
// (1-based) and turns selection-only on; --propose prints "start N" or "start none", the
// start the renumber dialog would propose for that selection, and writes nothing. The text
// goes to OUT (Windows-1252), one undo follows, and the run prints
//   lines L, transform S s, editor S s, undo S s, undo restores: yes|no, peak M MB
// ("transform" from taking the text to the end of the undo step, "editor" the part of it
// outside the rules), or "nothing to scale" with the text written unchanged.
#include "editortools/EditorText.h"
#include "editortools/NcTransform.h"

#include "core/m_Strings.h"
#include "platform/editor/CmaxCtl.h"

#include <QApplication>

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;
using namespace editortools;

double seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: transform_bench scale [--row LETTER=FACTOR]... [--uniform] FILE OUT\n"
                 "       transform_bench nospaces FILE OUT\n"
                 "       transform_bench spaces [--letters LIST] FILE OUT\n"
                 "       transform_bench noemptylines FILE OUT\n"
                 "       transform_bench renumber [--leader TEXT] [--start N] [--step N] "
                 "[--digits N] [--zeros] [--space] [--ignore-unnumbered] [--drop CHARS] "
                 "[--drop-empty] [--lines FIRST-LAST] [--propose] FILE [OUT]\n"
                 "       (--engine anywhere: the rules alone)\n");
    return 2;
}

bool writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2)
        return usage();
    const std::string_view mode = argv[1];

    std::array<std::string, ScaleRowCount> axes, factors;
    int rowCount = 0;
    bool uniform = false, engineOnly = false, propose = false;
    std::string letters = DefaultAxesList;
    RenumberOptions options;
    long first = 0, last = 0;
    std::string file, out;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--engine") {
            engineOnly = true;
        } else if (mode == "scale" && arg == "--row" && more) {
            const std::string row = argv[++i];
            const std::size_t equals = row.find('=');
            if (equals == std::string::npos || rowCount == ScaleRowCount)
                return usage();
            axes[rowCount] = row.substr(0, equals);
            factors[rowCount] = row.substr(equals + 1);
            ++rowCount;
        } else if (mode == "scale" && arg == "--uniform") {
            uniform = true;
        } else if (mode == "spaces" && arg == "--letters" && more) {
            letters = argv[++i];
        } else if (mode == "renumber" && arg == "--leader" && more) {
            options.Leader = argv[++i];
        } else if (mode == "renumber" && arg == "--start" && more) {
            options.Start = std::strtoll(argv[++i], nullptr, 10);
        } else if (mode == "renumber" && arg == "--step" && more) {
            options.Step = std::strtoll(argv[++i], nullptr, 10);
        } else if (mode == "renumber" && arg == "--digits" && more) {
            options.Digits = static_cast<std::int16_t>(std::atoi(argv[++i]));
        } else if (mode == "renumber" && arg == "--zeros") {
            options.LeadingZeros = true;
        } else if (mode == "renumber" && arg == "--space") {
            options.TrailingSpace = true;
        } else if (mode == "renumber" && arg == "--ignore-unnumbered") {
            options.IgnoreUnNumbered = true;
        } else if (mode == "renumber" && arg == "--drop" && more) {
            options.DropLines = argv[++i];
        } else if (mode == "renumber" && arg == "--drop-empty") {
            options.DropEmpty = true;
        } else if (mode == "renumber" && arg == "--lines" && more) {
            if (std::sscanf(argv[++i], "%ld-%ld", &first, &last) != 2 || first < 1 || last < first)
                return usage();
            options.SelectionOnly = true;
        } else if (mode == "renumber" && arg == "--propose") {
            propose = true;
        } else if (!arg.empty() && arg[0] == '-' && arg.size() > 1) {
            return usage();
        } else if (file.empty()) {
            file = std::string(arg);
        } else if (out.empty()) {
            out = std::string(arg);
        } else {
            return usage();
        }
    }
    const bool known = mode == "scale" || mode == "nospaces" || mode == "spaces" ||
                       mode == "noemptylines" || mode == "renumber";
    if (!known || file.empty() || (out.empty() && !(mode == "renumber" && propose)))
        return usage();

    platform::CmaxCtl editor;
    if (!editor.OpenFile(file)) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    const std::int32_t lineCount = editor.LineCount();
    if (first > 0) {
        platform::CmaxRange range;
        range.StartLineNo = static_cast<std::int32_t>(first - 1);
        range.EndLineNo = static_cast<std::int32_t>(last - 1);
        range.EndColNo = 9999;
        editor.SetSel(range, false);
    }
    if (propose) {
        const std::int64_t previous =
            VorherigeNummer([&](std::int32_t line) { return editor.GetLine(line); },
                            editor.GetSel(true).StartLineNo, options.Leader);
        if (previous >= 0)
            std::printf("start %lld\n", static_cast<long long>(previous + options.Step));
        else
            std::printf("start none\n");
        return 0;
    }

    const std::vector<ScaleRow> rows = ScaleRowsFromTexts(axes, factors, uniform);
    if (mode == "scale" && (!AnyActive(rows) || editor.TextLength() == 0)) {
        std::printf("nothing to scale\n");
        return writeFile(out, editor.TextBytes()) ? 0 : 1;
    }
    // What the renumber dialog decides: selection-only needs a selection that holds text.
    const bool selectionOnly = options.SelectionOnly && !editor.SelText().empty();

    if (engineOnly) {
        const std::string text = editor.Text();
        const auto start = Clock::now();
        std::string result;
        if (mode == "scale")
            result = ScaleText(text, rows);
        else if (mode == "nospaces")
            result = RemoveBlanksText(text);
        else if (mode == "spaces")
            result = InsertBlanksText(text, letters);
        else if (mode == "noemptylines")
            result = RemoveEmptyLinesText(text);
        else {
            options.Current = options.Start;
            result = RenumberLinesText(text, options);
        }
        const double engine = seconds(start);
        if (!out.empty() && !selectionOnly) {
            platform::CmaxCtl plain;
            plain.SetText(result);
            if (!writeFile(out, plain.TextBytes()))
                return 1;
        }
        std::printf("lines %d, engine %.3f s, peak %.0f MB\n", lineCount, engine, peakMegabytes());
        return 0;
    }

    const std::string before = editor.TextBytes();
    TransformClock clock;
    const auto start = Clock::now();
    if (mode == "scale")
        ApplyScale(editor, rows, &clock);
    else if (mode == "nospaces")
        ApplyRemoveBlanks(editor, &clock);
    else if (mode == "spaces")
        ApplyInsertBlanks(editor, letters, &clock);
    else if (mode == "noemptylines")
        ApplyRemoveEmptyLines(editor, &clock);
    else
        ApplyRenumber(editor, options, selectionOnly, &clock);
    const double transform = seconds(start);
    if (!out.empty() && !writeFile(out, editor.TextBytes()))
        return 1;
    const auto undoStart = Clock::now();
    editor.Undo();
    const double undo = seconds(undoStart);
    const bool restored = editor.TextBytes() == before;
    std::printf("lines %d, transform %.3f s, editor %.3f s, undo %.3f s, undo restores: %s, "
                "peak %.0f MB\n",
                lineCount, transform, transform - clock.engine, undo, restored ? "yes" : "no",
                peakMegabytes());
    return restored ? 0 : 1;
}
