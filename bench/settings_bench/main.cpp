// settings_bench roundtrip --ini FILE --out OUT
//     Copies FILE to OUT and uses OUT as the settings file: loads what the main window loads
//     at start, fills the settings dialog's controls (program part and the seven dialect
//     records) and saves them unchanged. No window, no document.
//     Prints "keys N, load S s, save S s".
// settings_bench numbox [--mode 0|1|2|3] [--stellen N] [--positive] [--range MIN MAX]
//                       [--response MS] --cases FILE
//     One case per line of FILE, TAB-separated: keys, paste text, value. A fresh numeric
//     input box gets each character of the keys as one key press (byte 8 is Backspace),
//     then the paste text pasted with Ctrl+V at the caret and the value set through d, each
//     only when its field is not empty; the event loop runs until no Change has come for
//     three response times. Prints "text<TAB>d<TAB>changes" per case.
// settings_bench dialog --ini FILE [--ok|--cancel|--apply] [--shot PNG] [--docs N]
//     Opens the real settings dialog with FILE as the settings file, without a main window
//     and without a document (--docs N loads the main window and opens N small programs
//     first). Prints "page KEY" (the Tag of the page shown or "none"), "node N" (the
//     selected tree node, 0 for none), "dialect I visible|hidden" and "open S s"; with
//     --shot writes the dialog's picture; then presses the button (Cancel by default) and
//     prints "closed S s".
//     --lang TXC loads that UI text file; without it UI text n reads "Tn". --change
//     chooses another font size and other end-point dot and background colours first.
// Error-trap messages go to stderr; no box is shown.
#ifdef QUARN_REAL_VIEW
#include "VektraCtrl.h"
#endif

#include "settings/SettingsOptions.h"
#include "settings/f_Settings.h"
#include "settings/u_TxtVal.h"

#include "core/MainWindowServices.h"
#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_UI_Settings.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "document/m_VKT.h"
#include "mainwindow/MF.h"
#include "mainwindow/c_ResFromDLL.h"
#include "mainwindow/f_Link.h"
#include "mainwindow/m_PNG_Resource.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: settings_bench roundtrip --ini FILE --out OUT\n"
                 "       settings_bench numbox [--mode 0|1|2|3] [--stellen N] [--positive]\n"
                 "                      [--range MIN MAX] [--response MS] --cases FILE\n"
                 "       settings_bench dialog --ini FILE [--ok|--cancel|--apply] [--shot PNG]\n"
                 "                      [--docs N] [--lang TXC] [--change]\n");
    return 2;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void reportBoxes(const platform::msgbox::Script &boxes)
{
    for (const platform::msgbox::Shown &box : boxes.shown())
        std::fprintf(stderr, "%s: %s\n", box.title.c_str(), box.text.c_str());
}

int roundtrip(const std::string &ini, const std::string &out)
{
    std::error_code error;
    std::filesystem::copy_file(ini, out, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "cannot copy %s to %s: %s\n", ini.c_str(), out.c_str(),
                     error.message().c_str());
        return 1;
    }
    m_App::AppEnv.IniFile = out;
    const auto loadStart = std::chrono::steady_clock::now();
    mf::Init_Options(mf::ProgramOptions);
    m_VKT::LoadGraphicsSettings(m_VKT::GraphicsSettings);
    m_UI::Init_UISettings();
    settings::Controls controls;
    settings::LoadOptions(controls);
    const double load = secondsSince(loadStart);

    const auto saveStart = std::chrono::steady_clock::now();
    std::size_t keys = 0;
    {
        const m_Registry::INIBatch whole;
        settings::SaveOptions(controls);
        keys = m_Registry::INIBatch::writes();
    }
    const double save = secondsSince(saveStart);
    std::printf("keys %zu, load %.4f s, save %.4f s\n", keys, load, save);
    return 0;
}

void press(QWidget &box, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&box, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&box, &up);
}

void typeKeys(QWidget &box, const std::string &keys)
{
    for (const QChar c : QString::fromStdString(keys)) {
        if (c.unicode() == 8) {
            press(box, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
            continue;
        }
        int key = Qt::Key_unknown;
        if (c.isLetter() && c.unicode() < 128)
            key = Qt::Key_A + (c.toUpper().unicode() - 'A');
        else if (c.isDigit())
            key = Qt::Key_0 + (c.unicode() - '0');
        else if (c.unicode() >= 32 && c.unicode() < 128)
            key = c.unicode();
        press(box, key, Qt::NoModifier, QString(c));
    }
}

std::vector<std::string> splitTabs(const std::string &line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    fields.resize(3);
    return fields;
}

struct NumboxSetup
{
    int mode = 0;
    int stellen = 4;
    bool positive = false;
    bool range = false;
    double min = 0;
    double max = 0;
    int response = 50;
};

int numbox(const NumboxSetup &setup, const std::string &casesFile)
{
    std::ifstream in(casesFile, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", casesFile.c_str());
        return 1;
    }
    m_App::ResponseTimeMs = setup.response;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> f = splitTabs(line);
        u_TxtVal box;
        box.SetEingabeModus(setup.mode);
        box.SetStellen(static_cast<std::int16_t>(setup.stellen));
        box.SetNurPositiv(setup.positive);
        box.SetUseRange(setup.range);
        box.SetMin(setup.min);
        box.SetMax(setup.max);
        int changes = 0;
        QElapsedTimer sinceChange;
        sinceChange.start();
        QObject::connect(&box, &u_TxtVal::Change, [&] {
            ++changes;
            sinceChange.restart();
        });
        typeKeys(box.tb(), f[0]);
        if (!f[1].empty()) {
            QGuiApplication::clipboard()->setText(QString::fromStdString(f[1]));
            press(box.tb(), Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
        }
        if (!f[2].empty())
            box.SetD(std::strtod(f[2].c_str(), nullptr));
        sinceChange.restart();
        const qint64 quiet = 3LL * std::max(setup.response, 1);
        while (sinceChange.elapsed() < quiet)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::printf("%s\t%.15g\t%d\n", box.Text().c_str(), box.d(), changes);
    }
    return 0;
}

// Without a main window only the icon bundle is there for the dialog's icon previews.
class BundleOnly : public mf::Services
{
public:
    QImage BundlePicture(const std::string &name) override
    {
        c_ResFromDLL library;
        m_PNG_Resource::OpenLibrary(library);
        return library.DLL_LoadPNG(name);
    }
};

struct DialogSetup
{
    std::string ini;
    std::string button = "cancel";
    std::string shot;
    int docs = 0;
    std::string lang;
    bool change = false;
};

int dialog(const DialogSetup &setup)
{
    m_App::AppEnv.IniFile = setup.ini;
    for (std::size_t n = 1; n < m_App::LangStr.size(); ++n) {
        if (m_App::LangStr[n].empty())
            m_App::LangStr[n] = "T" + std::to_string(n);
    }
    if (!setup.lang.empty()) {
        m_App::AppEnv.LanguageFile = setup.lang;
        m_App::LoadLanguageFile();
    }
    BundleOnly bundle;
    MF *window = nullptr;
    if (setup.docs > 0) {
#ifdef QUARN_REAL_VIEW
        // The documents get the real view control.
        f_DOC::controlFactory = [] {
            auto control = com::makeObject<vektra::VektraCtrl>();
            return vektra::VektraClient(com::ComPtr<com::IDispatch>(control.get()));
        };
#endif
        m_Registry::INIPut("Window", "NoStartUpNewDoc", "1");
        f_Link::load(nullptr);
        window = MF::load();
        if (!window) {
            std::fprintf(stderr, "the main window did not load\n");
            return 1;
        }
        const std::string folder = std::filesystem::path(setup.ini).parent_path().string();
        for (int i = 0; i < setup.docs; ++i) {
            const std::string path = folder + "/bench_doc_" + std::to_string(i) + ".nc";
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                << "G0 X0 Y0 Z5\r\nG1 Z-1 F200\r\nG2 X10 Y0 I5 J0\r\nG1 X" << i << " Y5\r\n";
            m_Files::doOpen(path);
        }
        QCoreApplication::processEvents();
        std::printf("docs %d\n", m_Files::DocCount);
    } else {
        mf::Init_Options(mf::ProgramOptions);
        m_VKT::LoadGraphicsSettings(m_VKT::GraphicsSettings);
        m_UI::Init_UISettings();
        mf::install(&bundle);
    }
    auto start = std::chrono::steady_clock::now();
    double closed = 0;
    // The dialog is driven once its modal loop runs.
    const auto drive = [&](f_Settings *d) {
        std::printf("open %.4f s\n", secondsSince(start));
        QWidget *page = d->ShownPage();
        std::printf("page %s\n",
                    page ? page->property("Tag").toString().toStdString().c_str() : "none");
        std::printf("node %d\n", d->SelectedNode());
        std::printf("dialect %d %s\n", d->cbo_Stil->currentIndex(),
                    d->cbo_Stil->isVisible() ? "visible" : "hidden");
        if (!setup.shot.empty() && !d->grab().save(QString::fromStdString(setup.shot)))
            std::fprintf(stderr, "cannot write %s\n", setup.shot.c_str());
        if (setup.change) {
            const int size =
                d->cbo_FontSize->findText(d->cbo_FontSize->currentText() == "10" ? "11" : "10");
            d->cbo_FontSize->setCurrentIndex(size);
            emit d->cbo_FontSize->activated(size);
            f_Settings::colorDialog = [](QColorDialog &colours) {
                colours.setCurrentColor(QColor(20, 90, 160));
                return true;
            };
            d->lbl_DotEnd[0]->onClick();
            d->lbl_Background[1]->onClick();
            f_Settings::colorDialog = nullptr;
        }
        QPushButton *b = setup.button == "ok"      ? d->cmd_OK
                         : setup.button == "apply" ? d->cmd_Apply
                                                   : d->cmd_Cancel;
        start = std::chrono::steady_clock::now();
        b->click();
        closed = secondsSince(start);
        if (setup.button == "apply") {
            std::printf("closed %.4f s\n", closed);
            d->reject();
        }
    };
    f_Settings::showModal = [&](f_Settings &d) {
        QTimer::singleShot(0, &d, [&] { drive(&d); });
        d.exec();
    };
    f_Settings::run(window);
    f_Settings::showModal = nullptr;
    if (setup.button != "apply")
        std::printf("closed %.4f s\n", closed);
    mf::install(nullptr);
    if (window) {
        for (auto &slot : m_Files::Docs) {
            if (slot)
                slot->Discard();
        }
        delete window;
        f_Link::unload();
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The runner's own arguments are no files for the main window to open.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage();
    // Every trap message is recorded instead of shown, then printed.
    platform::msgbox::Script boxes;
    int result = 2;
    if (args[0] == "roundtrip") {
        std::string ini, out;
        for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
            if (args[i] == "--ini")
                ini = args[i + 1];
            else if (args[i] == "--out")
                out = args[i + 1];
            else
                return usage();
        }
        if (ini.empty() || out.empty())
            return usage();
        result = roundtrip(ini, out);
    } else if (args[0] == "numbox") {
        NumboxSetup setup;
        std::string cases;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string &a = args[i];
            const bool hasValue = i + 1 < args.size();
            if (a == "--positive")
                setup.positive = true;
            else if (a == "--mode" && hasValue)
                setup.mode = std::atoi(args[++i].c_str());
            else if (a == "--stellen" && hasValue)
                setup.stellen = std::atoi(args[++i].c_str());
            else if (a == "--response" && hasValue)
                setup.response = std::atoi(args[++i].c_str());
            else if (a == "--cases" && hasValue)
                cases = args[++i];
            else if (a == "--range" && i + 2 < args.size()) {
                setup.range = true;
                setup.min = std::strtod(args[++i].c_str(), nullptr);
                setup.max = std::strtod(args[++i].c_str(), nullptr);
            } else
                return usage();
        }
        if (cases.empty())
            return usage();
        result = numbox(setup, cases);
    } else if (args[0] == "dialog") {
        DialogSetup setup;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string &a = args[i];
            const bool hasValue = i + 1 < args.size();
            if (a == "--ok" || a == "--cancel" || a == "--apply")
                setup.button = a.substr(2);
            else if (a == "--ini" && hasValue)
                setup.ini = args[++i];
            else if (a == "--shot" && hasValue)
                setup.shot = args[++i];
            else if (a == "--change")
                setup.change = true;
            else if (a == "--lang" && hasValue)
                setup.lang = args[++i];
            else if (a == "--docs" && hasValue)
                setup.docs = std::atoi(args[++i].c_str());
            else
                return usage();
        }
        if (setup.ini.empty())
            return usage();
        result = dialog(setup);
    } else {
        return usage();
    }
    reportBoxes(boxes);
    return result;
}
