// Replace all and mark all of the editor control on a program file, as the search dialogs
// run them:
//   findreplace_bench --find TEXT [--with TEXT] [--case] [--word] [--regex]
//                     [--lines FIRST-LAST] [--mark] FILE [OUT]
// FILE (Windows-1252) is loaded into a real editor with no editor settings applied, on the
// offscreen platform. FindText and ReplText are set and the options given by 232/233,
// 236/237 and 230/231. With --with it replaces all (171), or with --lines in the selection
// from the start of line FIRST to the end of line LAST (1-based; 172), writes the text to
// OUT (Windows-1252) when given, undoes once and prints
//   lines L, replacements N, replace S s, undo S s, undo restores: yes|no, peak M MB
// With --mark it marks all (177) and prints "marked N", then the bookmarked line numbers
// (1-based), one per line; the time of the marking goes to the error stream.
#include "platform/editor/CmaxCtl.h"

#include <QApplication>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;
namespace cmd = platform::cmaxcmd;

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
    std::fprintf(stderr, "usage: findreplace_bench --find TEXT [--with TEXT] [--case] [--word] "
                         "[--regex] [--lines FIRST-LAST] [--mark] FILE [OUT]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::string find, with, file, out;
    bool hasFind = false, hasWith = false, matchCase = false, word = false, regex = false;
    bool mark = false;
    long first = 0, last = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--find" && more) {
            find = argv[++i];
            hasFind = true;
        } else if (arg == "--with" && more) {
            with = argv[++i];
            hasWith = true;
        } else if (arg == "--case") {
            matchCase = true;
        } else if (arg == "--word") {
            word = true;
        } else if (arg == "--regex") {
            regex = true;
        } else if (arg == "--mark") {
            mark = true;
        } else if (arg == "--lines" && more) {
            if (std::sscanf(argv[++i], "%ld-%ld", &first, &last) != 2 || first < 1 || last < first)
                return usage();
        } else if (file.empty()) {
            file = std::string(arg);
        } else if (out.empty()) {
            out = std::string(arg);
        } else {
            return usage();
        }
    }
    if (!hasFind || file.empty() || (hasWith == mark))
        return usage();

    platform::CmaxCtl editor;
    if (!editor.OpenFile(file)) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    editor.SetFindText(find);
    editor.SetReplText(with);
    editor.ExecuteCmd(word ? cmd::WholeWordOn : cmd::WholeWordOff);
    editor.ExecuteCmd(matchCase ? cmd::MatchCaseOn : cmd::MatchCaseOff);
    editor.ExecuteCmd(regex ? cmd::RegExpOn : cmd::RegExpOff);

    if (mark) {
        const auto start = Clock::now();
        editor.ExecuteCmd(cmd::MarkAll);
        // The time goes to the error stream, so that the output is the list alone.
        std::fprintf(stderr, "mark %.3f s\n", seconds(start));
        const std::vector<std::int32_t> lines = editor.GetAllBookmarks();
        std::string text = "marked " + std::to_string(lines.size()) + "\n";
        for (const std::int32_t line : lines)
            text += std::to_string(line + 1) + "\n";
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }

    const std::string before = editor.TextBytes();
    const std::int32_t lines = editor.LineCount();
    if (first > 0) {
        platform::CmaxRange range;
        range.StartLineNo = static_cast<std::int32_t>(first - 1);
        range.EndLineNo = static_cast<std::int32_t>(last - 1);
        range.EndColNo = 9999;
        editor.SetSel(range, false);
    }
    auto start = Clock::now();
    editor.ExecuteCmd(first > 0 ? cmd::ReplaceAllSelection : cmd::ReplaceAllText);
    const double replace = seconds(start);
    if (!out.empty()) {
        std::ofstream stream(out, std::ios::binary | std::ios::trunc);
        const std::string after = editor.TextBytes();
        stream.write(after.data(), static_cast<std::streamsize>(after.size()));
        if (!stream) {
            std::fprintf(stderr, "cannot write %s\n", out.c_str());
            return 1;
        }
    }
    start = Clock::now();
    editor.Undo();
    const double undo = seconds(start);
    const bool restored = editor.TextBytes() == before;
    std::printf("lines %d, replacements %d, replace %.3f s, undo %.3f s, undo restores: %s, "
                "peak %.0f MB\n",
                lines, editor.LastReplaceCount(), replace, undo, restored ? "yes" : "no",
                peakMegabytes());
    return restored ? 0 : 1;
}
