/*
 * Drives the real main window through load, use and close and checks what it leaves in its
 * widgets, the registry key, the INI file and shared variables such as AppEnv and
 * mf::AnimationDelay. SetUp resets that state and loads the f_Link receiver; a test then adds any
 * settings of its own and only afterwards loads the frame, because the load reads them. File opens
 * are checked through the list m_Files::RecordedOpens and message boxes through a script that
 * records and answers them. Work the frame queues is reached by running the event loop, usually
 * through serveUntil. The last two tests start one step earlier, with f_Splash, which loads the
 * frame itself.
 */
#include "mainwindow/MF.h"
#include "mainwindow/f_Link.h"
#include "mainwindow/f_Splash.h"
#include "mainwindow/f_Splash_Help.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "core/m_UI.h"
#include "core/m_UI_Settings.h"
#include "document/m_Files_Open.h"

#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "settings/f_Settings.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <fstream>

using m_App::AppEnv;

namespace {

const char *regKey = "Software\\KERVO\\QUARN";

// The main window's load in a sealed folder with the texts it shows.
class Frame : public testing::Test
{
protected:
    // Settings, texts and counters live in globals that outlast a test, so they are put back here.
    // IniFile has to be set before writeIni, which writes to that path.
    void SetUp() override
    {
        // Opening a file of an extension no dialect lists offers the settings dialog,
        // which closes at once here.
        f_Settings::showModal = [](f_Settings &dialog) { dialog.reject(); };
        AppEnv = {};
        AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
        AppEnv.RegKey = regKey;
        // The frame starts empty: no new document for the empty command line.
        writeIni("[window]\r\nNoStartUpNewDoc=-1\r\n");
        // Removes what an earlier test stored, such as StartCount; a leftover count would break
        // the test that expects the first start to give 1.
        platform::reg::deleteTree(platform::reg::Root::CurrentUser, regKey);
        m_App::LangStr.fill({});
        m_App::LangStr[1000] = "KERVO QV - QUARN";
        const char *styles[] = {"DIN/ISO A", "DIN/ISO B", "DIN/ISO C", "Heidenhain",
                                "ISEL NCP",  "HPGL",      "DXF",       "Text"};
        // The style texts are not numbered in the order they are shown: entry 4, ISEL NCP, has
        // number 578, between 548 and 549. Both arrays therefore have to stay in step, index by
        // index.
        const int numbers[] = {545, 546, 547, 548, 578, 549, 550, 551};
        for (int i = 0; i < 8; ++i)
            m_App::LangStr[std::size_t(numbers[i])] = styles[i];
        m_App::LangStr[722] = "Close now?";
        m_App::LangStr[723] = "Language";
        m_Files::RecordedOpens.clear();
        // A value above 0 means that an open is running and holds back lists handed over by a
        // second start, so a leftover would stall the hand-over test.
        m_Files::OpenDepth = 0;
        mf::ProgramOptions = {};
        mf::DocCloseCancelled = false;
        // A static member, which neither Progress_Reset nor deleting the window clears.
        MF::ProgressPercent = 0;
        // The receiver exists before the frame, as the hand-over test needs: it passes a list in
        // while there is no main window yet.
        f_Link::load(nullptr);
    }
    // Also runs after tests in which no frame was loaded or the close already unloaded the
    // receiver; deleting a null instance does nothing.
    void TearDown() override
    {
        f_Settings::showModal = nullptr;
        delete MF::instance();
        f_Link::unload();
        // Objects released with deleteLater wait for the event loop. Sending their events now
        // destroys them here rather than in the middle of the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppEnv.Unloading = false;
    }
    // Replaces the whole file, so a test that calls it again has to repeat the settings it still
    // needs. The text follows the [GUI] section and must open a section of its own, or its keys
    // would be counted to [GUI].
    void writeIni(const std::string &text)
    {
        // The news viewer would wait for the user at every start.
        std::ofstream(AppEnv.IniFile, std::ios::binary | std::ios::trunc)
            << "[GUI]\r\nDoWhatsNew=0\r\n"
            << text;
    }
    // Call this after the INI file and registry values are in place, since the load reads them
    // once. The window is owned by MF and deleted in TearDown, not by the caller.
    MF &loaded()
    {
        MF *window = MF::load();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Lets the event loop run until the condition holds; a guard against a hang only.
    template <typename Condition> bool serveUntil(Condition condition)
    {
        // The condition is tested before the clock, so a condition that already holds returns true
        // without serving any event.
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > 5000)
                return false;
            // Handles what is pending for at most 10 ms and then returns, so the condition is
            // looked at again soon even when events keep coming.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
    // Built with the fixture, hence in force before SetUp runs, so boxes raised during the load
    // are recorded as well.
    platform::msgbox::Script boxes;
};

// A document window whose close asks as a changed document does.
class FakeDocument : public QWidget
{
public:
    // The user's answer to the question: true refuses the close. Tests change it between two
    // attempts to close.
    bool cancel = false;
    // Counts close events, which shows how far the main window got through its documents.
    int asked = 0;
    // Starts as true, so a test that finds false knows that closeEvent ran and saw the receiver
    // holding back.
    bool handOversTakenMeanwhile = true;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++asked;
        // A receiver that is already unloaded counts as not accepting.
        handOversTakenMeanwhile = f_Link::instance() && f_Link::instance()->accepting();
        if (cancel) {
            // Ignoring the event keeps this one document open; the flag is what tells the main
            // window to stop asking the others and stay open itself.
            mf::DocCloseCancelled = true;
            event->ignore();
        } else {
            event->accept();
        }
    }
};

// The MDI area wraps the document in a QMdiSubWindow, which becomes its parent and owner. Tests
// reach that wrapper with parentWidget(), and the returned pointer is dead once the sub-window has
// been closed and deleted.
FakeDocument *addDocument(MF &window)
{
    auto *document = new FakeDocument;
    window.mdi->addSubWindow(document)->show();
    return document;
}

// RecordedOpens also holds other calls, such as doOpen for dropped files. Keeping only
// LoadByCommand gives one entry per command line, in the order they were carried out.
std::vector<std::vector<std::string>> loadedCommandLines()
{
    std::vector<std::vector<std::string>> lists;
    for (const m_Files::RecordedOpen &open : m_Files::RecordedOpens) {
        if (open.call == "LoadByCommand")
            lists.push_back(open.paths);
    }
    return lists;
}

} // namespace

TEST_F(Frame, startUpRunsItsStepsInOrderAndCountsTheStart)
{
    // The file from SetUp is overwritten, so NoStartUpNewDoc has to be given again along with the
    // values under test.
    writeIni(
        "[Animation]\r\nSpeed=3\r\n[Backplot]\r\nThreshold=2500\r\n[Graphics]\r\nIconSize=2\r\n"
        "[window]\r\nNoStartUpNewDoc=-1\r\n");
    // Stored as text: the load has to read 41, add one and write back 42.
    platform::reg::setString(platform::reg::Root::CurrentUser, regKey, "StartCount", "41");
    MF &window = loaded();

    EXPECT_EQ(window.objectName(), "MF");
    EXPECT_EQ(&mf::get(), &window) << "the main window's services are installed";
    EXPECT_EQ(window.windowTitle().toStdString(), "KERVO QV - QUARN  ")
        << "text 1000 and two blanks";
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.loaded());
    EXPECT_EQ(window.minimumSize(), QSize(800, 600));
    EXPECT_FALSE(window.windowIcon().isNull());
    QStringList styles;
    for (int i = 0; i < window.cbo_Style->count(); ++i)
        styles << window.cbo_Style->itemText(i);
    EXPECT_EQ(styles, (QStringList{"DIN/ISO A", "DIN/ISO B", "DIN/ISO C", "Heidenhain", "ISEL NCP",
                                   "HPGL", "DXF", "Text"}));
    EXPECT_EQ(window.sld_Speed->value(), 3);
    // The delay is (10 - speed) / 10, so speed 3 gives 0.7.
    EXPECT_FLOAT_EQ(mf::AnimationDelay, 0.7f);
    EXPECT_EQ(mf::ProgramOptions.Threshold, 2500);
    // The suffix comes from IconSize=2 in the INI text above and is appended to icon keys to pick
    // the picture size.
    EXPECT_EQ(m_UI::SmallIconSuffix, "_48");
    EXPECT_EQ(window.pic_Bottom->height(), window.lbl_LineCol->height());
    ASSERT_EQ(loadedCommandLines().size(), 1u) << "the program's own command line";
    EXPECT_EQ(loadedCommandLines()[0], m_App::AbsoluteArguments());
    EXPECT_EQ(m_Registry::HKCUGet(regKey, "StartCount", ""), "42");
    EXPECT_EQ(m_Registry::HKCUGet(regKey, "FullPath", ""),
              QCoreApplication::applicationFilePath().toStdString());
    EXPECT_TRUE(boxes.shown().empty()) << (boxes.shown().empty() ? "" : boxes.shown()[0].text);
}

// SetUp deleted the registry key, so StartCount is missing here; a missing value counts as 0 and
// becomes 1.
TEST_F(Frame, aFirstStartIsCountedAsOne)
{
    loaded();
    EXPECT_EQ(m_Registry::HKCUGet(regKey, "StartCount", ""), "1");
}

// An unload may begin while the start is still under way. MF::load then returns null, which its
// callers have to expect, and leaves no instance behind.
TEST_F(Frame, aLoadAfterTheEndBeganEndsTheProgramInstead)
{
    AppEnv.Unloading = true;
    EXPECT_EQ(MF::load(), nullptr);
    EXPECT_EQ(MF::instance(), nullptr);
    // A null instance alone would not reveal a window that was built and then dropped, so the
    // widgets of the application are searched as well.
    for (QWidget *widget : QApplication::topLevelWidgets())
        EXPECT_NE(widget->objectName(), "MF");
}

// Progress_Init turns the total into a factor of 100 / total, Progress_Show multiplies by it and
// stores the result in ProgressPercent, and a timer tick later carries that number to the bar.
TEST_F(Frame, progressCountsInPercentOfItsTotal)
{
    MF &window = loaded();
    struct Case
    {
        const char *name;
        std::int32_t total;
        std::int32_t value;
        // The factor as text with 15 significant digits and a decimal point: a total of 200 gives
        // 0.5, a total of 3 gives 33.3333333333333.
        const char *tag;
        // The fraction is cut off, not rounded: 37 * 0.5 = 18.5 gives 18, and 2 * 33.33 = 66.67
        // gives 66. Values past the total are stored as they come, so 250 * 0.5 gives 125.
        std::int16_t percent;
    } cases[] = {
        {"a half per step", 200, 37, "0.5", 18},
        {"thirds with a point, whatever the locale", 3, 2, "33.3333333333333", 66},
        {"past the total", 200, 250, "0.5", 125},
    };
    for (const Case &c : cases) {
        window.Progress_Init(c.total);
        EXPECT_EQ(window.progressTag().toStdString(), c.tag) << c.name;
        EXPECT_TRUE(window.pgb_Progress->isVisible()) << c.name;
        // Each Init sets the bar back to 0, although ProgressPercent still holds the result of the
        // case before.
        EXPECT_EQ(window.pgb_Progress->value(), 0) << c.name;
        window.Progress_Show(c.value);
        EXPECT_EQ(MF::ProgressPercent, c.percent) << c.name;
    }
    // The bar follows on the next tick, never beyond 100.
    EXPECT_TRUE(serveUntil([&] { return window.pgb_Progress->value() == 100; }));
    // The tick limits the stored number too, not only the bar: the 125 of the last case has become
    // 100.
    EXPECT_EQ(MF::ProgressPercent, 100);

    window.Progress_Reset();
    // A second reset must do no harm, as nested or repeated ends of a job may call it again.
    window.Progress_Reset();
    EXPECT_FALSE(window.pgb_Progress->isVisible());
    EXPECT_EQ(window.pgb_Progress->value(), 0);
    EXPECT_EQ(window.progressTag(), "");
    EXPECT_EQ(MF::ProgressPercent, 100) << "kept after the end";
    window.Progress_Show(50);
    EXPECT_EQ(MF::ProgressPercent, 0) << "without a progress the factor is 0";

    // A total of 0 or less has no usable factor; Init then starts no progress instead of dividing
    // by it.
    for (std::int32_t total : {0, -5}) {
        window.Progress_Init(total);
        EXPECT_FALSE(window.pgb_Progress->isVisible()) << total;
        EXPECT_EQ(window.progressTag(), "") << total;
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// Progress_Init clears the bar but not ProgressPercent. The first job leaves 4 * (100 / 10) = 40,
// and the second job's first tick shows this 40 before it has reported anything itself.
TEST_F(Frame, theFirstTickOfANewProgressShowsTheLastPercentage)
{
    MF &window = loaded();
    window.Progress_Init(10);
    window.Progress_Show(4);
    window.Progress_Reset();
    window.Progress_Init(1000);
    // Waits for the first change away from 0, because Progress_Show is not called for the second
    // job and the value can come only from the old percentage.
    EXPECT_TRUE(serveUntil([&] { return window.pgb_Progress->value() != 0; }));
    EXPECT_EQ(window.pgb_Progress->value(), 40);
}

// Progress_Show runs pending events before it returns, so a caller has to be ready for queued code
// to run in the middle of its own loop.
TEST_F(Frame, progressServesTheEventLoop)
{
    MF &window = loaded();
    bool ran = false;
    // A timer of 0 ms fires only when events are processed. There is no processEvents call in this
    // test, so the flag can be set only from within the progress calls.
    QTimer::singleShot(0, [&] { ran = true; });
    window.Progress_Init(10);
    window.Progress_Show(1);
    EXPECT_TRUE(ran) << "a queued call ran inside Progress_Show";
}

TEST_F(Frame, theBarsAreLaidOutByTheirRules)
{
    MF &window = loaded();
    window.resize(1000, 700);
    // The resize reaches the child widgets through events; they have to be handled before any
    // width is measured.
    QCoreApplication::processEvents();
    window.lbl_LineCol->setText(QStringLiteral("Line 12 Column 4  (300 Lines, 4711 Characters)"));
    // Changing the text does not move the neighbours by itself in this test; this call fits the
    // label to its text and gives the rest of the bar to rtf_XYZ. With a bar of 1000 and a label
    // of 300, rtf_XYZ starts at 300 and is 700 wide.
    window.pic_Bottom_ResizeFast();
    const int inner = window.pic_Bottom->contentsRect().width();
    const int label = window.lbl_LineCol->width();
    EXPECT_EQ(label, window.lbl_LineCol->sizeHint().width()) << "the label is as wide as its text";
    const int height = window.lbl_LineCol->height();
    EXPECT_EQ(window.lbl_LineCol->pos(), QPoint(0, 0));
    EXPECT_EQ(window.rtf_XYZ->geometry(), QRect(label, 0, inner - label, height));
    // The progress bar covers the whole width, over the label and rtf_XYZ, so it does not depend
    // on the length of the text.
    EXPECT_EQ(window.pgb_Progress->geometry(), QRect(0, 0, inner, height));

    const QRect before = window.rtf_XYZ->geometry();
    // Leaves label - 10 pixels, so the width for rtf_XYZ would be -10. It keeps its old geometry
    // in that case, while the progress bar still follows.
    window.pic_Bottom->resize(label - 10, height);
    window.pic_Bottom_ResizeFast();
    EXPECT_EQ(window.rtf_XYZ->geometry(), before) << "a bar narrower than the label";
    EXPECT_EQ(window.pgb_Progress->width(), label - 10);

    window.pic_Top_Resize();
    const int h = window.pgr_Text->height();
    // UIGap is kept in twips and has to be divided by the twips per pixel before it can be
    // compared with widget positions.
    const int gap = static_cast<int>(std::lround(m_UI::UIGap / m_App::DpiTwips));
    EXPECT_EQ(window.pgr_Graph->geometry().top(), gap + h);
    // Two rows of height h come first, with a gap counted for each: with a gap of 2 and h = 24 the
    // second row starts at 26 and the tabs at 52.
    EXPECT_EQ(window.tb->y(), 2 * gap + 2 * h);
    EXPECT_EQ(window.pic_Top->height(), window.tb->y() + window.tb->height());
    EXPECT_TRUE(boxes.shown().empty());
}

// One change of the slider has two effects, the new delay at once and the speed in the INI file.
// The cases cover both ends: 10 gives no delay, 0 a delay of 1.
TEST_F(Frame, theSpeedSliderSetsTheDelayAndStoresTheSpeed)
{
    MF &window = loaded();
    struct Case
    {
        int value;
        float delay;
    } cases[] = {{10, 0.0f}, {0, 1.0f}, {3, 0.7f}, {7, 0.3f}};
    for (const Case &c : cases) {
        window.sld_Speed->setValue(c.value);
        EXPECT_FLOAT_EQ(mf::AnimationDelay, c.delay) << c.value;
        EXPECT_EQ(m_Registry::INIGet("Animation", "Speed"), std::to_string(c.value));
    }
}

// Documents are asked in the order they were added. A refusal ends the round, but those closed
// before it stay closed.
TEST_F(Frame, closingAsksEachDocumentAndACancelKeepsTheRestOpen)
{
    MF &window = loaded();
    FakeDocument *first = addDocument(window);
    FakeDocument *second = addDocument(window);
    FakeDocument *third = addDocument(window);
    second->cancel = true;
    // The document is deleted with its sub-window, so a plain pointer could not be tested
    // afterwards; a QPointer turns null by itself.
    QPointer<QWidget> firstAlive(first);

    EXPECT_FALSE(window.close());
    // Closing only queues the deletion, and close() does not run the event loop for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(firstAlive, nullptr) << "the first document closed without a word";
    EXPECT_EQ(second->asked, 1);
    EXPECT_EQ(third->asked, 0) << "the close stopped at the cancel";
    EXPECT_FALSE(second->handOversTakenMeanwhile) << "a second start waits while the close asks";
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.closing());
    // A flag left set would make the next attempt look refused although nobody had refused.
    EXPECT_FALSE(mf::DocCloseCancelled) << "read and cleared";
    EXPECT_FALSE(AppEnv.Unloading);
    ASSERT_NE(f_Link::instance(), nullptr) << "the receiver outlives a cancelled close";
    EXPECT_TRUE(f_Link::instance()->accepting());

    second->cancel = false;
    // Gives the window a position of its own before the close that saves the placement.
    window.move(60, 45);
    EXPECT_TRUE(window.close());
    // The count goes on from the first attempt: the second document is asked again, the third for
    // the first time.
    EXPECT_EQ(second->asked, 2);
    EXPECT_EQ(third->asked, 1);
    EXPECT_TRUE(AppEnv.Unloading);
    EXPECT_EQ(f_Link::instance(), nullptr);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(m_Registry::INIGet("Window", "WindowState"), "0");
    EXPECT_FALSE(m_Registry::INIGet("Window", "Right").empty()) << "the placement was saved";

    // The event loop ends by itself: the program's end was queued by the close.
    QObject guard;
    // The code 7 tells a stuck loop from the expected 0. The timer is bound to guard and dies with
    // it, so it cannot end an event loop of a later test.
    QTimer::singleShot(5000, &guard, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(Frame, placementSurvivesARestart)
{
    MF *window = &loaded();
    // The test screen is no larger than the frame's smallest size, so the frame is allowed
    // to be smaller here, and placed once more after its restart with that allowance.
    window->setMinimumSize(100, 100);
    window->setGeometry(40, 30, 700, 500);
    QCoreApplication::processEvents();
    const QRect before = window->frameGeometry();
    ASSERT_TRUE(window->close());

    delete window;
    // The close set this flag, and MF::load returns null while it is set. The close also unloaded
    // the receiver, so both have to be restored before the second load.
    AppEnv.Unloading = false;
    f_Link::load(nullptr);
    window = &loaded();
    window->setMinimumSize(100, 100);
    m_Screen::WindowPosition_Load(*window);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->frameGeometry(), before);
}

// Lists from a second start are queued in the receiver and carried out from the event loop only
// when the frame is loaded and no other open is running. They keep their order of arrival.
TEST_F(Frame, aHandOverWaitsForTheStartUpThenRaisesAndOpens)
{
    f_Link *receiver = f_Link::instance();
    receiver->txt_Change({"/two/c.nc"});
    // Gives the receiver its chance to act too early; the entry must still be waiting afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver->pendingCount(), 1u) << "queued while the program starts";
    EXPECT_TRUE(loadedCommandLines().empty());

    MF &window = loaded();
    EXPECT_TRUE(serveUntil([&] { return loadedCommandLines().size() == 2; }));
    EXPECT_EQ(loadedCommandLines()[1], std::vector<std::string>{"/two/c.nc"})
        << "after the program's own command line";

    window.showMinimized();
    receiver->txt_Change({});
    // An empty list leaves no record of an open, so the queue running empty is the sign that it
    // was handled.
    EXPECT_TRUE(serveUntil([&] { return receiver->pendingCount() == 0; }));
    EXPECT_FALSE(window.isMinimized()) << "restored";
    EXPECT_EQ(loadedCommandLines().size(), 2u) << "an empty list only raises";

    m_Files::OpenDepth = 1; // another open runs
    receiver->txt_Change({"/three/d.nc"});
    receiver->txt_Change({"/three/e.nc"});
    // A few rounds of events have to pass to show that the lists are held back rather than just
    // not reached yet.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(loadedCommandLines().size(), 2u) << "never inside another open";
    m_Files::OpenDepth = 0;
    EXPECT_TRUE(serveUntil([&] { return loadedCommandLines().size() == 4; }));
    EXPECT_EQ(loadedCommandLines()[2], std::vector<std::string>{"/three/d.nc"});
    EXPECT_EQ(loadedCommandLines()[3], std::vector<std::string>{"/three/e.nc"});
}

// The choice is written to the registry whatever the answer to the question is, because it takes
// effect at the next start. The answer decides only whether the program closes now.
TEST_F(Frame, theLanguageChoiceIsStoredAndOffersToClose)
{
    platform::reg::setString(platform::reg::Root::CurrentUser, regKey, "StartupLanguage", "1");
    MF &window = loaded();
    window.mnu_language_Click(1);
    EXPECT_TRUE(boxes.shown().empty()) << "the language in use: nothing asked";

    // The answer has to be lined up before the click, which does not return until the question is
    // answered.
    boxes.answer(7);
    window.mnu_language_Click(0);
    EXPECT_EQ(m_Registry::HKCUGet(regKey, "StartupLanguage", ""), "0");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Close now?");
    EXPECT_EQ(boxes.shown()[0].title, "Language");
    EXPECT_EQ(boxes.shown()[0].flags, 36);
    EXPECT_TRUE(window.isVisible()) << "No keeps the program running";
    // Reads the stored 0 back, which selects DEU.TXC.
    m_UI::UI_Language_Get(); // as the next start chooses its language
    EXPECT_EQ(AppEnv.LanguageFile, m_UI::DataFolder + "Lang/DEU.TXC");

    boxes.answer(6);
    window.mnu_language_Click(4);
    EXPECT_EQ(m_Registry::HKCUGet(regKey, "StartupLanguage", ""), "4");
    EXPECT_TRUE(AppEnv.Unloading) << "Yes closes the program";
}

TEST_F(Frame, droppedFilesOpenInTheOrderOfTheirList)
{
    MF &window = loaded();
    // The load has already recorded the program's own command line, which would otherwise stand
    // first in the list.
    m_Files::RecordedOpens.clear();
    QMimeData files;
    // The web address must be left out without disturbing the files around it, and the blank in "b
    // c.plt" must not split the path.
    files.setUrls({QUrl::fromLocalFile("/p/a.nc"), QUrl("https://example.org/x.nc"),
                   QUrl::fromLocalFile("/p/b c.plt"), QUrl::fromLocalFile("/p/d.dxf")});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    const std::vector<m_Files::RecordedOpen> expected = {
        {"doOpen", {"/p/a.nc"}}, {"doOpen", {"/p/b c.plt"}}, {"doOpen", {"/p/d.dxf"}}};
    EXPECT_EQ(m_Files::RecordedOpens, expected);

    QMimeData text;
    text.setText("G0 X0");
    QDragEnterEvent textEnter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton,
                              Qt::NoModifier);
    QApplication::sendEvent(&window, &textEnter);
    EXPECT_FALSE(textEnter.isAccepted()) << "text is no file list";
}

// The frame's own shortcuts are switched off while a document is open and back on after the last
// one has gone; otherwise frame and document would both claim the keys.
TEST_F(Frame, ctrlOAndCtrlNBelongToTheEmptyFrameOnly)
{
    MF &window = loaded();
    QStringList keys;
    for (QShortcut *shortcut : window.findChildren<QShortcut *>()) {
        keys << shortcut->key().toString();
        EXPECT_TRUE(shortcut->isEnabled()) << "no document open";
    }
    // Sorted so that the test does not depend on the order in which the shortcuts were created.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"Ctrl+N", "Ctrl+O"})) << "Ctrl+Shift+O is not among them";
    FakeDocument *document = addDocument(window);
    QCoreApplication::processEvents();
    for (QShortcut *shortcut : window.findChildren<QShortcut *>())
        EXPECT_FALSE(shortcut->isEnabled()) << "a document decides its own keys";
    document->parentWidget()->close();
    // The sub-window has to be really gone, not just closed, and the frame must then get its
    // events before the shortcuts are looked at again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    for (QShortcut *shortcut : window.findChildren<QShortcut *>())
        EXPECT_TRUE(shortcut->isEnabled());
}

// ActiveForm gives the document inside the current sub-window, not the QMdiSubWindow around it,
// and null when there is none.
TEST_F(Frame, activeFormFollowsTheCurrentSubWindow)
{
    MF &window = loaded();
    EXPECT_EQ(window.ActiveForm(), nullptr);
    FakeDocument *first = addDocument(window);
    FakeDocument *second = addDocument(window);
    window.mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
    EXPECT_EQ(window.ActiveForm(), first);
    window.mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(second->parentWidget()));
    EXPECT_EQ(window.ActiveForm(), second);
}

TEST_F(Frame, theStartPictureShowsCentredUntilTheFrameIsSetUp)
{
    f_Splash_Help::load();
    f_Splash_Help *picture = f_Splash_Help::instance();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_TRUE(picture->windowFlags() & Qt::FramelessWindowHint);
    const QPixmap shown = picture->img_Bildchen->pixmap();
    ASSERT_FALSE(shown.isNull()) << "the program holds its start picture";
    EXPECT_EQ(picture->size(), shown.size());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // One pixel is allowed because the centre of an even width or height falls between two pixels
    // and is rounded.
    EXPECT_LE(std::abs(picture->geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(picture->geometry().center().y() - screen.center().y()), 1);

    loaded();
    EXPECT_EQ(f_Splash_Help::instance(), nullptr) << "unloaded by the frame's load";
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Frame, theStartUpFormLoadsTextsAndThenTheFrame)
{
    std::remove(AppEnv.IniFile.c_str()); // a first start: the data folder is seeded
    // A first start shows the news over the frame; the user closes them.
    QString news;
    // f_Splash::load does not return while the news dialog is open, so the dialog has to be closed
    // from a timer that fires inside the dialog's own event loop.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *viewer = qobject_cast<QDialog *>(top);
            if (viewer && viewer->objectName() == "f_WhatsNew" && viewer->isVisible()) {
                // Title and parent are noted before reject(), as the viewer may be gone once the
                // load has returned.
                news = viewer->windowTitle() + " over " + viewer->parentWidget()->objectName();
                viewer->reject();
            }
        }
    });
    closer.start(20);
    f_Splash::load();
    closer.stop();
    EXPECT_EQ(news.toStdString(), m_App::LangStr[848] + " 1/3 over MF")
        << "the first of the three pages of the data folder's language";
    EXPECT_EQ(m_Registry::INIGet("GUI", "WhatsNew"), "0");
    EXPECT_EQ(m_Registry::INIGet("GUI", "DoWhatsNew"), "-1") << "still ticked";
    EXPECT_EQ(f_Splash::instance(), nullptr) << "it unloads itself";
    ASSERT_NE(MF::instance(), nullptr);
    // SetUp's values would pass here anyway if they were kept; the check is that the start-up
    // arrives at the same paths.
    EXPECT_EQ(AppEnv.IniFile, testenv::folders().data + "QUARN.INI");
    EXPECT_EQ(AppEnv.RegKey, regKey);
    EXPECT_NE(m_App::LangStr[1000].find("KERVO QV"), std::string::npos)
        << "the texts of the data folder";
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Frame, withoutUITextsTheProgramEndsAfterSayingSo)
{
    std::remove(AppEnv.IniFile.c_str());
    m_App::InitEnvironment(); // the data folder as the first start seeds it
    // The files must exist before they can be removed, hence the InitEnvironment call first. Both
    // languages go, so that there is nothing to fall back on.
    for (const char *file : {"ENG.TXC", "ENG.TXR", "DEU.TXC", "DEU.TXR"})
        std::remove((m_UI::DataFolder + "Lang/" + file).c_str());
    f_Splash::load();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("The language file"), std::string::npos);
    // The failed start sets this flag, and the frame is not loaded after it.
    EXPECT_TRUE(AppEnv.Unloading);
    EXPECT_EQ(MF::instance(), nullptr) << "the frame is not loaded";
    EXPECT_EQ(f_Splash::instance(), nullptr);
}
