// The analysis window, the about box and the news viewer as a user drives them: the report
// shown with its tool colours, the comments stored and restored, printing to PDF, the error
// panel, copying the about text, and paging through the news.
#include "report/ReportView.h"
#include "report/f_About.h"
#include "report/f_Analysis.h"
#include "report/f_WhatsNew.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_UI.h"
#include "core/m_UI_Settings.h"
#include "platform/HtmlView.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QWindow>

#include <fstream>

using namespace report;

namespace {

// A file that cannot be opened gives an empty string, because the iterators of a failed stream
// meet their end at once. A caller that needs the file must therefore check for empty text first.
// Binary mode keeps the CR LF pairs as they are on disk.
std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test an emptied folder, a blank settings file and a language table with known texts.
// The application's globals are shared by the tests, so whatever a test changes in them has to be
// set again here.
class InfoWindows : public testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the old folder goes first, then mkpath creates both the folder and
        // its "data" part, and only then can the settings file be opened, since an ofstream
        // creates no folders.
        folder = testenv::folders().scratch + "/info/";
        QDir(QString::fromStdString(folder)).removeRecursively();
        QDir().mkpath(QString::fromStdString(folder + "data"));
        // The reset has to come before IniFile is set, or it would wipe the path again.
        m_App::AppEnv = {};
        m_App::AppEnv.IniFile = folder + "QUARN.INI";
        std::ofstream(m_App::AppEnv.IniFile, std::ios::binary | std::ios::trunc);
        m_UI::DataFolder = folder + "data/";
        m_App::LangStr.fill({});
        // Each text names its own index, so an expected "T1678" tells which entry a window used.
        // Entry 0 stays empty.
        for (std::size_t n = 1; n < m_App::LangStr.size(); ++n)
            m_App::LangStr[n] = "T" + std::to_string(n);
        // The bars separate the default tab names. With three names, tab 1 is "Machine", while tab
        // 4 has none and shows its number, as the comments test expects.
        m_App::LangStr[1697] = "Machine|Clamping|Tools";
        // The doubled ampersand is the escaped form for captions; the window title is expected to
        // show a single one.
        m_App::LangStr[848] = "News && notes";
        f_Analysis::ChoosePrinter = nullptr;
    }
    // The hook is static and the printing test puts lambdas in it that refer to its local
    // variables, so it must not outlive the test.
    void TearDown() override { f_Analysis::ChoosePrinter = nullptr; }

    /// The inputs of a program "part.nc" in the folder with two tools.
    AnalysisInputs inputs(const std::string &docPath)
    {
        AnalysisInputs in;
        // Counts the call and takes no picture. The lambda holds the fixture's pointer, so the
        // inputs may not outlive the fixture.
        in.Shot = [this] { ++shots; };
        in.Runtime = [] {
            RuntimeResult result;
            result.Totals = {12.5, 250, 1.5};
            // The colour's lowest byte is red, so 0x0000FF is written as "FF0000" in the report
            // and 0xFF0000 as "0000FF".
            result.Rows.push_back({"1", 0x0000FF, 1.0}); // red
            result.Rows.push_back({"2", 0xFF0000, 0.5}); // blue
            return result;
        };
        // docPath is captured by value because the parameter is gone by the time a window calls
        // the lambda.
        in.Source = [this, docPath](const RuntimeResult &runtime) {
            AnalysisSource source;
            source.DocPath = docPath;
            source.LineCount = [] { return 3; };
            source.GetLine = [](std::int32_t i) { return "G1 X" + std::to_string(i); };
            source.Runtime = runtime;
            source.UIText = [](int n) { return m_App::LangStr[std::size_t(n)]; };
            source.DataFolder = m_UI::DataFolder;
            return source;
        };
        return in;
    }

    std::string folder;
    int shots = 0;
};

// Keys as the user types them: press and release to the widget.
void keyClick(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString &text = QString())
{
    // sendEvent delivers before it returns and takes no ownership, so the events can live on the
    // stack and the caller can check the effect on the next line.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

void keyClicks(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // Letters map to their key by distance from 'A': 'n' gives Key_A + 13, which is Key_N.
        // Other characters use their code, which equals the Qt key for printable ASCII such as
        // '|'. Letters outside A to Z would give a wrong key.
        const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
        keyClick(widget, Qt::Key(key), Qt::NoModifier, QString(c));
    }
}

// Call it after show(), since windowHandle() is null until the native window exists. It waits for
// at most 200 rounds of about 10 ms each, and a window that never appears gives false, not a hang.
bool exposed(QWidget &window)
{
    for (int i = 0; i < 200 && !window.windowHandle()->isExposed(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    // One more pass lets paint and layout events still queued take effect before the test measures
    // or grabs.
    QApplication::processEvents();
    return window.windowHandle()->isExposed();
}

// The mask leaves out the alpha byte, so only red, green and blue are compared. The match is
// exact: a single unblended pixel is enough, while the mixed edge pixels of smoothed text do not
// count.
bool hasColour(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

TEST_F(InfoWindows, theAnalysisWindowShowsTheReportWithTheToolColours)
{
    f_Analysis window(inputs(folder + "part.nc"), nullptr);
    // The constructor alone takes the shot and writes the report; show() has not been called yet.
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(window.ReportPath, folder + "part.nc.htm");
    const std::string written = readAll(window.ReportPath);
    ASSERT_FALSE(written.empty());
    // The file holds the colour without a leading '#'. The grab further down proves that the
    // browser still paints it, so the change is made for display and not in the file.
    EXPECT_NE(written.find("bgcolor = \"FF0000\""), std::string::npos)
        << "the file keeps the writer's form";
    window.show();
    ASSERT_TRUE(exposed(window));
    EXPECT_EQ(window.windowTitle(), "T1678");
    EXPECT_GE(window.width(), 800);
    EXPECT_GE(window.height(), 600);
    EXPECT_TRUE(window.Browser->isVisible());
    EXPECT_FALSE(window.pic_Error->isVisible());
    EXPECT_NE(window.Browser->toPlainText().indexOf("part.nc"), -1);
    // The grab covers only what is scrolled into view, so both tool cells must lie in the upper
    // part of the report at the window's opening size.
    const QImage shown = window.Browser->viewport()->grab().toImage();
    EXPECT_TRUE(hasColour(shown, qRgb(255, 0, 0))) << "tool 1's cell in its colour";
    EXPECT_TRUE(hasColour(shown, qRgb(0, 0, 255))) << "tool 2's cell in its colour";
    // The buttons sit at the layout's places: the close button 2g from the corner.
    const int g = int(m_UI::LayoutGap / m_App::DpiTwips);
    // QRect::right() is left + width - 1, hence the + 1 to get the true edge; the same goes for
    // bottom().
    EXPECT_EQ(window.cmd_Schliessen->geometry().right() + 1, window.width() - 2 * g);
    EXPECT_EQ(window.cmd_Schliessen->geometry().bottom() + 1, window.height() - 2 * g);
}

// Renders the same report bytes twice, once with the general display text and once with the
// report's own, and compares text and paragraph count. No window is needed.
TEST_F(InfoWindows, theProgramLinesShowOneParagraphEachWithTheSameText)
{
    AnalysisInputs in = inputs(folder + "part.nc");
    AnalysisSource source = in.Source(in.Runtime());
    // The lines cover the hard cases: markup characters in the first and third, and a blank second
    // line that the report leaves out.
    const std::vector<std::string> lines = {"G1 X1 (a<b & c)", "   ", "G2 X2 <br>", "M30"};
    // "-1" asks for all lines, so none is missing because of a limit.
    source.ErsteZeilen = "-1";
    source.LineCount = [&] { return std::int32_t(lines.size()); };
    source.GetLine = [&](std::int32_t i) { return lines[std::size_t(i)]; };
    const std::string built = BuildReport(source, nullptr);
    const QByteArray bytes(built.data(), qsizetype(built.size()));
    QTextDocument asWritten;
    asWritten.setHtml(platform::HtmlView::DisplayText(bytes));
    QTextDocument shown;
    shown.setHtml(ReportDisplayText(bytes));
    // The same text, line for line; the blank the written form shows before each line
    // break of the heading does not count.
    const auto plain = [](QString text) {
        return text.replace(QChar::LineSeparator, QLatin1Char('\n'))
            .replace(QStringLiteral(" \n"), QStringLiteral("\n"))
            .toStdString();
    };
    EXPECT_EQ(plain(shown.toPlainText()), plain(asWritten.toPlainText()));
    EXPECT_NE(shown.toPlainText().indexOf("G1 X1 (a<b & c)\nG2 X2 <br>\nM30\n..."), -1);
    // In the written form the heading and the lines share one paragraph with line breaks. Shown,
    // they become five: the heading, three non-blank lines and the "...". Five less one gives the
    // 4.
    EXPECT_EQ(shown.blockCount(), asWritten.blockCount() + 4)
        << "the heading, then one paragraph per line and one for the \"...\"";
    EXPECT_EQ(ReportDisplayText("<p>x<br>y</p>"), platform::HtmlView::DisplayText("<p>x<br>y</p>"))
        << "another page stays as it is";
}

TEST_F(InfoWindows, commentsAreStoredInTheReportAndComeBackOnTheNextOpening)
{
    // The stored value counts tabs from 1, and the part after the comma does not round it up:
    // "2,7" selects tab 2, which is index 1 of the tab widget.
    m_Registry::INIPut("Analysis", "Last", "2,7");
    {
        // The inner scope destroys this window before the second one opens, so nothing but the
        // report file and the settings can carry the comments over.
        f_Analysis window(inputs(folder + "part.nc"), nullptr);
        window.show();
        EXPECT_EQ(window.tbs_Kommentare->currentIndex(), 1) << "tab 2";
        EXPECT_EQ(window.tbs_Kommentare->tabText(3), "4");
        EXPECT_EQ(window.tbs_Kommentare->tabText(0), "Machine");
        window.cmd_ZusatzInfoEinblenden->click();
        EXPECT_EQ(window.PanelMode, 1);
        EXPECT_TRUE(window.tbs_Kommentare->isVisible());
        EXPECT_FALSE(window.cmd_Schliessen->isVisible());
        EXPECT_TRUE(window.cmd_Zusatz[1]->isDefault());

        // Typing into tab 2's name: at 60 characters a letter is refused, a blank is cut.
        QLineEdit *name = window.txt_Name[2];
        name->clear();
        name->setFocus();
        keyClicks(name, QString(60, 'n'));
        keyClicks(name, "a|");
        EXPECT_EQ(name->text(), QString(60, 'n'));
        keyClick(name, Qt::Key_Space, Qt::NoModifier, " ");
        EXPECT_EQ(name->text(), QString(60, 'n'));
        // setText sends no key events, so the limit has to hold for changed text as well as for
        // typed keys.
        name->setText(QString(70, 'p'));
        EXPECT_EQ(name->text().size(), 60) << "pasted text is cut";
        // The field keeps the blanks while the tab's caption is trimmed. The reopened window is
        // expected to show both forms again.
        name->setText("  Fixture A  ");
        EXPECT_EQ(window.tbs_Kommentare->tabText(1), "Fixture A");
        window.txt_Text[2]->setPlainText("Vice 1\nJaws soft | 5 mm");
        // Button 0 stores: it writes the name to the settings and the comment to the report, then
        // reloads the browser. Button 1, clicked later, leaves the panel.
        window.cmd_Zusatz[0]->click();
        EXPECT_EQ(m_Registry::INIGet("Analysis", "Tab2"), "Fixture A")
            << "written as typed; the settings file drops the blanks at both ends";
        EXPECT_NE(window.Browser->toPlainText().indexOf("Jaws soft | 5 mm"), -1)
            << "the stored comment shows at once";
        // Tab 5 is stored as "5", and the next window turns it back into index 4.
        window.tbs_Kommentare_TabClick(5);
        EXPECT_EQ(m_Registry::INIGet("Analysis", "Last"), "5");
        window.cmd_Zusatz[1]->click();
        EXPECT_EQ(window.PanelMode, 0);
        EXPECT_TRUE(window.cmd_Schliessen->isDefault());
        EXPECT_FALSE(window.tbs_Kommentare->isVisible());
    }
    m_Registry::INIPut("Analysis", "Tab2", ""); // the names come back from the report
    // It uses the same document path, so it finds the report that the first window left.
    f_Analysis again(inputs(folder + "part.nc"), nullptr);
    EXPECT_TRUE(again.CommentsRestored);
    EXPECT_EQ(again.txt_Name[2]->text(), "  Fixture A  ");
    EXPECT_EQ(again.tbs_Kommentare->tabText(1), "Fixture A");
    EXPECT_EQ(again.txt_Text[2]->toPlainText(), "Vice 1\nJaws soft | 5 mm");
    EXPECT_EQ(again.tbs_Kommentare->currentIndex(), 4) << "the tab clicked last";
}

TEST_F(InfoWindows, printingToPdfGivesTheReportsText)
{
    f_Analysis window(inputs(folder + "part.nc"), nullptr);
    const std::string pdf = folder + "report.pdf";
    int dialogs = 0;
    // Stands in for the printer dialog. Returning true goes on to print with the printer as set
    // here; returning false cancels.
    f_Analysis::ChoosePrinter = [&](QPrinter &printer) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    window.cmd_Drucken->click();
    EXPECT_EQ(dialogs, 1);
    // QFileInfo gives size 0 for a missing file too, so this one check covers both no file and an
    // empty one.
    ASSERT_GT(QFileInfo(QString::fromStdString(pdf)).size(), 0);
    QProcess text;
    // The "-" sends the text to standard output. If the tool is missing or fails, the skip ends
    // the test here, and the cancel case below does not run either.
    text.start("pdftotext", {QString::fromStdString(pdf), "-"});
    if (!text.waitForFinished(20000) || text.exitCode() != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    // PDF text may hold ligatures such as a single "fi" character. Compatibility normalisation
    // splits them into plain letters, so the searches can match.
    const QString printed =
        QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    EXPECT_NE(printed.indexOf("part.nc"), -1);
    // Runtimes are in minutes: tool 1's 1.0 is 00:01:00, and the total of 1.5 is 00:01:30.
    EXPECT_NE(printed.indexOf("00:01:00"), -1) << "tool 1's time";
    EXPECT_NE(printed.indexOf("00:01:30"), -1) << "the total time";

    f_Analysis::ChoosePrinter = [&](QPrinter &) { return false; };
    // The first PDF must go, or its presence would hide whether the cancelled run printed.
    QFile::remove(QString::fromStdString(pdf));
    window.cmd_Drucken->click();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf))) << "cancelled: nothing printed";
}

TEST_F(InfoWindows, aReportThatCannotBeWrittenShowsTheErrorPanel)
{
    // A plain file stands where the path needs a folder, so the write fails whatever rights the
    // user running the test has.
    std::ofstream(folder + "plain", std::ios::binary) << "a file, not a folder";
    f_Analysis window(inputs(folder + "plain/part.nc"), nullptr);
    window.show();
    EXPECT_TRUE(window.pic_Error->isVisible());
    EXPECT_FALSE(window.Browser->isVisible());
    EXPECT_FALSE(window.cmd_Drucken->isVisible());
    EXPECT_FALSE(window.cmd_ZusatzInfoEinblenden->isVisible());
    EXPECT_TRUE(window.cmd_Schliessen->isVisible());
    EXPECT_EQ(window.lbl_ErrorHaupt->text(), "T1683");
    // The label joins the report's path, an empty line and the explanation, so the user sees which
    // file failed.
    EXPECT_EQ(window.lbl_Error->text().toStdString(), folder + "plain/part.nc.htm\n\nT1685");
    EXPECT_EQ(readAll(folder + "plain"), "a file, not a folder");
}

TEST_F(InfoWindows, anUntitledDocumentReportsIntoTheDataFolder)
{
    // "Untitled 3" has no folder part, so the report cannot lie beside the document and goes to
    // temp.htm in the data folder.
    f_Analysis window(inputs("Untitled 3"), nullptr);
    EXPECT_TRUE(window.IsUntitled);
    EXPECT_EQ(window.ReportPath, m_UI::DataFolder + "temp.htm");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(window.ReportPath)));
}

TEST_F(InfoWindows, theAboutBoxCopiesItsTextWithCtrlAloneOnly)
{
    // The facts are passed in ready-made, so the expected text does not depend on the machine
    // running the test.
    AboutFacts facts;
    facts.Version = "1.2.3";
    facts.WindowsName = "Debian";
    facts.OpenGLInfo = "Vendor X\nRenderer Y";
    facts.IniFile = "/x/QUARN.INI";
    f_About box(nullptr, facts);
    box.show();
    ASSERT_TRUE(exposed(box));
    const QString all = box.txt->toPlainText();
    // The line break inside OpenGLInfo becomes " | ", which keeps the entry on one line.
    EXPECT_NE(all.indexOf("T600: Vendor X | Renderer Y"), -1);
    EXPECT_EQ(box.windowTitle(), "T2061");
    EXPECT_EQ(box.txt->contextMenuPolicy(), Qt::NoContextMenu);
    QClipboard *clipboard = QGuiApplication::clipboard();

    // A known text on the clipboard tells a copy that took place from one that did not.
    clipboard->setText("before");
    box.cmd_ClipBoard->click();
    EXPECT_EQ(clipboard->text(), all) << "nothing selected: the whole text";

    box.txt->setFocus();
    QTextCursor cursor = box.txt->textCursor();
    cursor.setPosition(int(all.indexOf("Debian")));
    // Moving with KeepAnchor leaves the anchor at the word's start, so the six letters of "Debian"
    // are selected.
    cursor.setPosition(int(all.indexOf("Debian")) + 6, QTextCursor::KeepAnchor);
    box.txt->setTextCursor(cursor);
    keyClick(box.txt, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "Debian");

    clipboard->setText("before");
    keyClick(box.txt, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    keyClick(box.txt, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clipboard->text(), "before") << "Ctrl+Shift does nothing";
    // The unchanged selection shows that Ctrl+Shift+A was ignored as well; the clipboard alone
    // would prove that only for the copy.
    EXPECT_EQ(box.txt->textCursor().selectedText(), "Debian");
    keyClicks(box.txt, "xyz");
    keyClick(box.txt, Qt::Key_Delete);
    keyClick(box.txt, Qt::Key_Backspace);
    EXPECT_EQ(box.txt->toPlainText(), all) << "typing changes nothing";

    keyClick(box.txt, Qt::Key_A, Qt::ControlModifier);
    // Only the lengths are compared, because selectedText() separates paragraphs with U+2029 where
    // toPlainText() has a newline. Each is one character.
    EXPECT_EQ(box.txt->textCursor().selectedText().size(), all.size());
    keyClick(box.txt, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), all);
    // The key goes to the text field, so the field must pass Escape on to its parent for the box
    // to close.
    keyClick(box.txt, Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible()) << "Escape still closes the box";
}

// Adds a news folder with three pages and one file that is no page. Two page names differ only in
// case, so these tests need a file system that tells case apart.
class News : public InfoWindows
{
protected:
    void SetUp() override
    {
        // The base has to run first: it empties the folder and resets AppEnv, which would undo the
        // news folder set below.
        InfoWindows::SetUp();
        m_App::AppEnv.NewsFolder = folder + "news/";
        QDir().mkpath(QString::fromStdString(m_App::AppEnv.NewsFolder));
        page("b.htm", "<p>Page B</p><p><a href=\"A.htm\">to A</a> <a href=\"c.html\">html</a> "
                      "<a href=\"../QUARN.INI\">ini</a></p>");
        page("A.htm", "<p>Page A</p>");
        page("a.HTM", "<table><tr><td bgcolor = \"00FF00\">Page a</td></tr></table>");
        page("c.html", "<p>not a page</p>");
    }
    void page(const char *name, const char *body)
    {
        std::ofstream(m_App::AppEnv.NewsFolder + name, std::ios::binary)
            << "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
               "charset=utf-8\"></head><body>"
            << body << "</body></html>";
    }
    // Triggers the toolbar's first action directly, so it works even while the toolbar is hidden.
    static void click(QToolBar *toolbar) { toolbar->actions().front()->trigger(); }
};

TEST_F(News, theViewerPagesThroughTheNewsWithItsCounterAndWraps)
{
    f_WhatsNew viewer(nullptr);
    viewer.show();
    ASSERT_TRUE(exposed(viewer));
    // The extension is matched without regard to case, so "a.HTM" counts, while "c.html" does not.
    EXPECT_EQ(viewer.NewsPages, (QStringList{"A.htm", "a.HTM", "b.htm"}));
    EXPECT_EQ(viewer.windowTitle(), "News & notes 1/3");
    EXPECT_NE(viewer.Browser->toPlainText().indexOf("Page A"), -1);
    EXPECT_TRUE(viewer.chk_ShowOnStart->isChecked()) << "DoWhatsNew defaults to on";
    // The stored index counts from 0 and the title from 1: page "1/3" is stored as "0". It is
    // written as soon as the page is shown.
    EXPECT_EQ(m_Registry::INIGet("GUI", "WhatsNew"), "0");
    click(viewer.tbr_Prev);
    EXPECT_EQ(viewer.windowTitle(), "News & notes 3/3") << "back from the first is the last";
    EXPECT_EQ(m_Registry::INIGet("GUI", "WhatsNew"), "2");
    click(viewer.tbr_Next);
    EXPECT_EQ(viewer.windowTitle(), "News & notes 1/3") << "on from the last is the first";
    click(viewer.tbr_Next);
    EXPECT_TRUE(hasColour(viewer.Browser->viewport()->grab().toImage(), qRgb(0, 255, 0)))
        << "a bare bgcolor is painted";

    // Links: a news page opens inside; other files stay out.
    viewer.ShowFile(2);
    // Sending the browser's signal acts like a click on the link. One target has the wrong
    // extension, the other lies outside the news folder, so the page must stay at 3/3.
    emit viewer.Browser->anchorClicked(QUrl("c.html"));
    emit viewer.Browser->anchorClicked(QUrl("../QUARN.INI"));
    EXPECT_EQ(viewer.windowTitle(), "News & notes 3/3");
    emit viewer.Browser->anchorClicked(QUrl("A.htm"));
    EXPECT_EQ(viewer.windowTitle(), "News & notes 1/3");

    viewer.resize(700, 500);
    viewer.chk_ShowOnStart->setChecked(false);
    // Closing stores the check box and the window's size. An unchecked box is written as "0", a
    // checked one as "-1".
    keyClick(&viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(m_Registry::INIGet("GUI", "DoWhatsNew"), "0");
    EXPECT_EQ(m_Registry::INIGet("Window", "WhatsNew_WH"), "700,500");

    f_WhatsNew next(nullptr);
    // The last page shown was A.htm with index 0, so the next viewer starts at 0 + 1.
    EXPECT_EQ(next.CurrentPage, 1) << "the page after the one shown last";
    EXPECT_FALSE(next.chk_ShowOnStart->isChecked());
    EXPECT_EQ(next.size(), QSize(700, 500)) << "the size stored is the size applied";
}

TEST_F(News, aStoredIndexBeyondThePagesAndAnEmptyFolder)
{
    // One step on from -5 would be -4, which is no page; the viewer has to start at 0 instead.
    m_Registry::INIPut("GUI", "WhatsNew", "-5");
    {
        f_WhatsNew viewer(nullptr);
        EXPECT_EQ(viewer.CurrentPage, 0);
    }
    // The folder itself is removed, not just its pages, so the viewer has to cope with a missing
    // folder.
    QDir(QString::fromStdString(m_App::AppEnv.NewsFolder)).removeRecursively();
    f_WhatsNew empty(nullptr);
    empty.show();
    EXPECT_TRUE(empty.NoPages);
    EXPECT_EQ(empty.windowTitle(), "News & notes") << "no counter";
    EXPECT_TRUE(empty.lbl_Error->isVisible());
    EXPECT_FALSE(empty.Browser->isVisible());
    EXPECT_FALSE(empty.tbr_Prev->isVisible());
    // With no pages there is no index to step to, and the title must stay without a counter.
    click(empty.tbr_Next);
    EXPECT_EQ(empty.windowTitle(), "News & notes");
    empty.cmd_Cancel->click();
    EXPECT_EQ(m_Registry::INIGet("GUI", "DoWhatsNew"), "-1");
}

} // namespace
