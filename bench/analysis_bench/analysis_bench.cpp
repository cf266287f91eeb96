// analysis_bench: the analysis windows' parts without a window on screen (offscreen Qt).
//
//   analysis_bench view REPORT --png OUT [--size WxH]
//   analysis_bench print REPORT --pdf OUT
//   analysis_bench layout --width W --height H --gap G --mode 0|1
//   analysis_bench news FOLDER [--ini PATH] [--lang CODE]
//   analysis_bench about [--ini PATH] [--lang CODE]
//
// view renders the report with the real browser and saves its viewport as a PNG; print
// prints it through the real print path to a PDF file; layout prints one
// "name=left,top,width,height" line in twips per control (buttons 1335 x 390); news prints
// the pages in order ("page=NAME"), the page the viewer opens ("opens=INDEX") and its title
// ("title=TITLE"), and writes "GUI"/"WhatsNew" into the settings file as the viewer does;
// about prints the about box's text naming PATH as the settings file. UI texts come from
// data/Lang/<code>.TXR of the source tree (--lang, default ENG). Each command also prints
// "seconds=" with the time it took.

#include "report/AnalysisRules.h"
#include "report/ReportView.h"
#include "report/f_About.h"
#include "report/f_WhatsNew.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "platform/HtmlView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPrinter>
#include <QScrollBar>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#ifndef QUARN_SOURCE_DIR
#define QUARN_SOURCE_DIR "."
#endif

namespace {

int usage()
{
    std::fprintf(stderr, "usage: analysis_bench view REPORT --png OUT [--size WxH]\n"
                         "       analysis_bench print REPORT --pdf OUT\n"
                         "       analysis_bench layout --width W --height H --gap G --mode 0|1\n"
                         "       analysis_bench news FOLDER [--ini PATH] [--lang CODE]\n"
                         "       analysis_bench about [--ini PATH] [--lang CODE]\n");
    return 2;
}

struct Arguments
{
    std::vector<std::string> plain;
    std::map<std::string, std::string> options;
};

bool parse(int argc, char **argv, Arguments &args)
{
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) == 0) {
            if (i + 1 >= argc)
                return false;
            args.options[arg] = argv[++i];
        } else {
            args.plain.push_back(arg);
        }
    }
    return true;
}

bool loadTexts(const Arguments &args)
{
    const auto lang = args.options.find("--lang");
    const std::string code = lang == args.options.end() ? "ENG" : lang->second;
    m_App::AppEnv.LanguageFile = std::string(QUARN_SOURCE_DIR) + "/data/Lang/" + code + ".TXC";
    return m_App::LoadLanguageFile();
}

void printBox(const char *name, const report::TwipBox &box)
{
    std::printf("%s=%ld,%ld,%ld,%ld\n", name, box.Left, box.Top, box.Width, box.Height);
}

int view(const Arguments &args)
{
    if (args.plain.size() != 1 || !args.options.count("--png"))
        return usage();
    int w = 1000, h = 800;
    if (args.options.count("--size") &&
        std::sscanf(args.options.at("--size").c_str(), "%dx%d", &w, &h) != 2)
        return usage();
    platform::HtmlView browser;
    browser.resize(w, h);
    if (!report::ShowReport(browser, args.plain[0])) {
        std::fprintf(stderr, "cannot read %s\n", args.plain[0].c_str());
        return 1;
    }
    // Laying the whole document out is part of showing it.
    browser.verticalScrollBar()->setValue(0);
    const QImage picture = browser.viewport()->grab().toImage();
    if (!picture.save(QString::fromStdString(args.options.at("--png")), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", args.options.at("--png").c_str());
        return 1;
    }
    std::printf("width=%d\nheight=%d\n", picture.width(), picture.height());
    return 0;
}

int print(const Arguments &args)
{
    if (args.plain.size() != 1 || !args.options.count("--pdf"))
        return usage();
    platform::HtmlView browser;
    if (!report::ShowReport(browser, args.plain[0])) {
        std::fprintf(stderr, "cannot read %s\n", args.plain[0].c_str());
        return 1;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(args.options.at("--pdf")));
    browser.PrintTo(printer);
    return 0;
}

int layout(const Arguments &args)
{
    for (const char *key : {"--width", "--height", "--gap", "--mode"})
        if (!args.options.count(key))
            return usage();
    const long W = std::atol(args.options.at("--width").c_str());
    const long H = std::atol(args.options.at("--height").c_str());
    const long g = std::atol(args.options.at("--gap").c_str());
    const int mode = std::atoi(args.options.at("--mode").c_str());
    const report::AnalysisLayout result = report::LayOutAnalysis(W, H, g, mode);
    printBox("cmd_Schliessen", result.Schliessen);
    printBox("cmd_ZusatzInfoEinblenden", result.ZusatzInfoEinblenden);
    printBox("cmd_Drucken", result.Drucken);
    printBox("Browser", result.Browser);
    if (result.Kommentare)
        printBox("tbs_Kommentare", *result.Kommentare);
    return 0;
}

int news(const Arguments &args)
{
    if (args.plain.size() != 1 || !loadTexts(args))
        return usage();
    if (args.options.count("--ini"))
        m_App::AppEnv.IniFile = args.options.at("--ini");
    QString folder = QString::fromStdString(args.plain[0]);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QStringList pages = report::ListNewsPages(folder);
    for (const QString &page : pages)
        std::printf("page=%s\n", page.toUtf8().constData());
    const QString base = QString::fromStdString(m_App::LangStr[848])
                             .replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (pages.isEmpty()) {
        std::printf("opens=-1\ntitle=%s\n", base.toUtf8().constData());
        return 0;
    }
    const std::string stored = m_App::AppEnv.IniFile.empty()
                                   ? std::string("-1")
                                   : m_Registry::INIGetDefault("GUI", "WhatsNew", "-1");
    const int opens = report::OpeningPage(stored, int(pages.size()));
    if (!m_App::AppEnv.IniFile.empty())
        m_Registry::INIWrite("GUI", "WhatsNew", std::to_string(opens));
    std::printf("opens=%d\ntitle=%s %d/%d\n", opens, base.toUtf8().constData(), opens + 1,
                int(pages.size()));
    return 0;
}

int about(const Arguments &args)
{
    if (!args.plain.empty() || !loadTexts(args))
        return usage();
    m_App::AppEnv.RegKey = "Software\\KERVO\\QUARN";
    if (args.options.count("--ini"))
        m_App::AppEnv.IniFile = args.options.at("--ini");
    const std::string text =
        report::buildAboutText([](int n) { return m_App::LangStr[static_cast<std::size_t>(n)]; },
                               report::CurrentAboutFacts());
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    Arguments args;
    if (!parse(argc, argv, args))
        return usage();
    QElapsedTimer clock;
    clock.start();
    int result = 2;
    if (command == "view")
        result = view(args);
    else if (command == "print")
        result = print(args);
    else if (command == "layout")
        result = layout(args);
    else if (command == "news")
        result = news(args);
    else if (command == "about")
        result = about(args);
    else
        return usage();
    if (result == 0)
        std::printf("seconds=%.6f\n", double(clock.nsecsElapsed()) / 1e9);
    return result;
}
