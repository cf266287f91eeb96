/*
 * Tests window placement, switching between document tabs, captions, dialog sizing, the pointer
 * jump and the custom colour list. Placement and colours travel through the INI file, so the tests
 * store text there, call m_Screen and read back with INIGet. Tests of documents build a Frame,
 * which installs itself as the mf services and pairs each document with a tab by a shared tag. The
 * rectangle and tab-order calculations run from case tables without the Screen fixture.
 */
#include "core/MainWindowServices.h"
#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"

#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using m_Screen::TwipRect;

namespace {

// Puts the global state these tests share back to a known start: a fresh environment, an empty INI
// file, default program options and no pointer jump made yet.
class Screen : public testing::Test
{
protected:
    void SetUp() override
    {
        m_App::AppEnv = {};
        m_App::AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
        std::ofstream(m_App::AppEnv.IniFile, std::ios::binary | std::ios::trunc) << "";
        mf::ProgramOptions = {};
        m_Screen::DialogJumped = false;
    }
    std::string ini(const char *section, const char *key)
    {
        return m_Registry::INIGet(section, key);
    }
    platform::msgbox::Script boxes;
};

// A frame laid out as the main window is: "MF" with its document area, and its tab strip
// handed out through the services as the main window does.
struct Frame : mf::Services
{
    // Declared first because area and tabs take it as parent in their initialisers; as its
    // children they are deleted with it.
    QWidget window;
    QMdiArea *area = new QMdiArea(&window);
    QTabBar *tabs = new QTabBar(&window);

    Frame()
    {
        window.setObjectName(QStringLiteral("MF"));
        mf::install(this);
    }
    // Without this the services would still point at a destroyed Frame in later tests.
    ~Frame() override { mf::install(nullptr); }

    std::vector<int> DocumentTab_Tags() const override { return m_Screen::TabTags(*tabs); }
    void DocumentTab_SetText(int tag, const std::string &caption) override
    {
        if (const int index = m_Screen::TabOfTag(tabs, tag); index >= 0)
            tabs->setTabText(index, QString::fromStdString(caption));
    }

    // FNum is the number that SternchenHinzu and SternchenWeg are given, while Tag ties the
    // document to its tab; the tests keep the two different so that mixing them up shows.
    QWidget *addDocument(int FNum, int tag, const QString &path, bool changed = false)
    {
        auto *document = new QWidget;
        document->setProperty("FNum", FNum);
        document->setProperty("Tag", tag);
        document->setProperty("Doc_FileFullName", path);
        document->setProperty("Changed", changed);
        area->addSubWindow(document)->show();
        const int tab = tabs->addTab(path);
        tabs->setTabData(tab, tag);
        return document;
    }
};

int activeTag(const Frame &frame)
{
    QMdiSubWindow *current = frame.area->currentSubWindow();
    return current ? current->widget()->property("Tag").toInt() : 0;
}

} // namespace

TEST(ScreenPlacement, theRectangleIsMovedIntoTheWorkArea)
{
    // Edges run left, top, right, bottom. For the stored {9000, 7000, 13000, 10000} the right edge
    // is 1000 too far and the bottom 1000 too low, so all four edges move by -1000 and the size of
    // 4000 by 3000 stays. Only a rectangle larger than the area loses size.
    const TwipRect work{0, 0, 12000, 9000};
    struct Case
    {
        const char *name;
        TwipRect stored;
        TwipRect placed;
    } cases[] = {
        {"inside stays", {600, 600, 6600, 5100}, {600, 600, 6600, 5100}},
        {"above and left moves down and right, size kept",
         {-400, -400, 5600, 4600},
         {0, 0, 6000, 5000}},
        {"below and right moves up and left",
         {9000, 7000, 13000, 10000},
         {8000, 6000, 12000, 9000}},
        {"larger than the area ends on the area", {-500, -500, 15000, 11000}, {0, 0, 12000, 9000}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m_Screen::KeepInWorkArea(c.stored, work), c.placed) << c.name;
}

TEST_F(Screen, placementFillsTheWorkAreaWithoutStoredEdges)
{
    long left, top, right, bottom;
    m_Screen::GetWorkArea(left, top, right, bottom, true);
    // Two files without a full set of edges: an empty one, and one where three edges are good but
    // Right is blank. A single blank edge discards the other three as well, so the work area is
    // used for all four.
    for (const char *stored :
         {"", "[Window]\r\nLeft=100\r\nTop=100\r\nRight=\r\nBottom=5000\r\n"}) {
        std::ofstream(m_App::AppEnv.IniFile, std::ios::binary | std::ios::trunc) << stored;
        QWidget window;
        m_Screen::WindowPosition_Load(window);
        m_Screen::WindowPosition_Save(window);
        EXPECT_EQ(ini("Window", "Left"), std::to_string(left));
        EXPECT_EQ(ini("Window", "Top"), std::to_string(top));
        EXPECT_EQ(ini("Window", "Right"), std::to_string(right));
        EXPECT_EQ(ini("Window", "Bottom"), std::to_string(bottom));
        EXPECT_EQ(ini("Window", "WindowState"), "0");
    }
}

TEST_F(Screen, placementSurvivesStartAfterStartWithoutDrift)
{
    const double tpp = m_Screen::TwipsPerPixel();
    // Whole pixels turned into twips, so converting back loses nothing: at 15 twips per pixel 37
    // becomes 555 and 737 becomes 11055.
    const long l = std::lround(37 * tpp), t = std::lround(41 * tpp);
    const long r = std::lround(737 * tpp), b = std::lround(541 * tpp);
    m_Registry::INIPut("Window", "Left", std::to_string(l));
    m_Registry::INIPut("Window", "Top", std::to_string(t));
    m_Registry::INIPut("Window", "Right", std::to_string(r));
    m_Registry::INIPut("Window", "Bottom", std::to_string(b));
    // Each round loads what the round before saved, so an error of one pixel per start would add
    // up and show.
    for (int start = 0; start < 3; ++start) {
        QWidget window;
        m_Screen::WindowPosition_Load(window);
        window.show();
        QCoreApplication::processEvents();
        m_Screen::WindowPosition_Save(window);
        EXPECT_EQ(ini("Window", "Left"), std::to_string(l)) << "start " << start;
        EXPECT_EQ(ini("Window", "Top"), std::to_string(t));
        EXPECT_EQ(ini("Window", "Right"), std::to_string(r));
        EXPECT_EQ(ini("Window", "Bottom"), std::to_string(b));
    }
}

TEST_F(Screen, theStoredStateIsRestoredButNeverMinimised)
{
    struct Case
    {
        const char *state;
        // Only 2 maximises. The stored 1, an empty value and the unknown 7 all open as a normal
        // window.
        bool maximised;
    } cases[] = {{"0", false}, {"1", false}, {"2", true}, {"", false}, {"7", false}};
    for (const Case &c : cases) {
        m_Registry::INIPut("Window", "WindowState", c.state);
        QWidget window;
        m_Screen::WindowPosition_Load(window);
        EXPECT_EQ(window.isMaximized(), c.maximised) << c.state;
        EXPECT_FALSE(window.isMinimized()) << c.state;
    }
    // A maximised window keeps the normal frame it had and stores only its state.
    m_Registry::INIPut("Window", "Left", "1500");
    QWidget window;
    window.setWindowState(Qt::WindowMaximized);
    m_Screen::WindowPosition_Save(window);
    EXPECT_EQ(ini("Window", "WindowState"), "2");
    EXPECT_EQ(ini("Window", "Left"), "1500");
}

TEST(ScreenSwitch, nextAndPreviousWrapInTabOrder)
{
    struct Case
    {
        const char *name;
        std::vector<int> tags;
        // An active tag that is not among the tabs counts as no active tab: next then starts at
        // the first tab, previous at the last. With no tabs the result is 0.
        int active;
        bool previous;
        int target;
    } cases[] = {
        {"next from the middle", {1, 2, 3}, 2, false, 3},
        {"previous from the middle", {1, 2, 3}, 2, true, 1},
        {"next from the last wraps", {1, 2, 3}, 3, false, 1},
        {"previous from the first wraps", {1, 2, 3}, 1, true, 3},
        {"no active tab: next is the first", {4, 7}, 0, false, 4},
        {"no active tab: previous is the last", {4, 7}, 9, true, 7},
        {"a tag twice counts at its last tab", {5, 6, 5}, 5, false, 5},
        {"no tabs", {}, 1, false, 0},
    };
    // For {5, 6, 5} with 5 active the search settles on the last tab, so next wraps round to the
    // first, which is 5 again; settling on the first tab would give 6.
    for (const Case &c : cases)
        EXPECT_EQ(m_Screen::WindowSwitchTag(c.tags, c.active, c.previous), c.target) << c.name;
}

TEST_F(Screen, windowSwitchActivatesTheDocumentOfTheTab)
{
    Frame frame;
    frame.window.show();
    frame.addDocument(1, 11, "/p/a.nc");
    QWidget *second = frame.addDocument(2, 12, "/p/b.nc");
    frame.addDocument(3, 13, "/p/c.nc");
    // addSubWindow has wrapped the document in a QMdiSubWindow, now its parent, and activation
    // takes that one. From 12 the switches then go to 13, wrap to 11, and go back across the start
    // to 13.
    frame.area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(second->parentWidget()));
    m_Screen::WindowSwitch(false);
    EXPECT_EQ(activeTag(frame), 13);
    m_Screen::WindowSwitch(false);
    EXPECT_EQ(activeTag(frame), 11);
    m_Screen::WindowSwitch(true);
    EXPECT_EQ(activeTag(frame), 13);
}

TEST_F(Screen, captionsShowNameOrPathAndTheChangedMarker)
{
    struct Case
    {
        const char *path;
        bool wholePath;
        const char *title;
    } cases[] = {
        {"/home/u/parts/shaft.nc", false, "shaft.nc"},
        {"/home/u/parts/shaft.nc", true, "/home/u/parts/shaft.nc"},
        {"Untitled 3", false, "Untitled 3"},
        {"/odd/name*", false, "name*"},
    };
    for (const Case &c : cases) {
        // The two options are set opposite to each other, so a title function that read the other
        // one's option would return the wrong form.
        mf::ProgramOptions.ShowPathInTab = c.wholePath;
        mf::ProgramOptions.ShowPathInWindowTitle = !c.wholePath;
        EXPECT_EQ(m_Screen::ReiterTitle(c.path), c.title) << c.path;
        mf::ProgramOptions.ShowPathInTab = !c.wholePath;
        mf::ProgramOptions.ShowPathInWindowTitle = c.wholePath;
        EXPECT_EQ(m_Screen::FensterTitle(c.path), c.title) << c.path;
    }

    Frame frame;
    mf::ProgramOptions = {};
    QWidget *plain = frame.addDocument(1, 21, "/p/shaft.nc");
    QWidget *starred = frame.addDocument(2, 22, "/p/odd*");
    plain->setProperty("Changed", true);
    m_Screen::SternchenHinzu(1);
    m_Screen::SternchenHinzu(1);
    EXPECT_EQ(plain->windowTitle(), "shaft.nc*") << "marked once, however often";
    EXPECT_EQ(frame.tabs->tabText(0), "shaft.nc*");
    plain->setProperty("Changed", false);
    m_Screen::SternchenWeg(1);
    m_Screen::SternchenWeg(1);
    EXPECT_EQ(plain->windowTitle(), "shaft.nc");
    EXPECT_EQ(frame.tabs->tabText(0), "shaft.nc");
    // This document was never marked, so its star belongs to the file name; removing by the last
    // character alone would leave "odd".
    m_Screen::SternchenWeg(2);
    EXPECT_EQ(starred->windowTitle(), "odd*") << "a name ending in * keeps it";
    EXPECT_EQ(frame.tabs->tabText(1), "odd*");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Screen, aDialogEndsAThirdOfItsButtonsHeightBeyondTheButton)
{
    const double tpp = m_Screen::TwipsPerPixel();
    QWidget dialog;
    auto *cancel = new QPushButton(&dialog);
    // Right edge 4800, bottom 3600, height 375 twips at 15 twips per pixel.
    cancel->setGeometry(int(3300 / tpp), int(3225 / tpp), int(1500 / tpp), int(375 / tpp));
    dialog.move(40, 50);
    // A third of 375 is 125, which gives 4800 + 125 = 4925 across and 3600 + 125 = 3725 down; at
    // 15 twips per pixel that rounds to 328 by 248 pixels.
    m_Screen::FitDialogToControl(dialog, *cancel);
    EXPECT_EQ(dialog.width(), std::lround(4925 / tpp));
    EXPECT_EQ(dialog.height(), std::lround(3725 / tpp));
    EXPECT_EQ(dialog.pos(), QPoint(40, 50)) << "the position stays";
}

TEST_F(Screen, thePointerJumpsOncePerDialogWhileTheSettingIsOn)
{
    QWidget dialog;
    dialog.setGeometry(100, 100, 300, 200);
    auto *other = new QPushButton(&dialog);
    other->setGeometry(10, 10, 80, 30);
    auto *ok = new QPushButton(&dialog);
    ok->setGeometry(200, 150, 80, 30);
    ok->setDefault(true);
    dialog.show();
    const QPoint okCentre = ok->mapToGlobal(QPoint(40, 15));
    const char *key = "Control Panel\\Mouse";
    using platform::reg::Root;

    QCursor::setPos(0, 0);
    m_Screen::dojump(dialog);
    EXPECT_FALSE(m_Screen::DialogJumped) << "setting missing: off";

    platform::reg::setString(Root::CurrentUser, key, "SnapToDefaultButton", "2");
    m_Screen::dojump(dialog);
    EXPECT_FALSE(m_Screen::DialogJumped) << "only 1 is on";

    platform::reg::setString(Root::CurrentUser, key, "SnapToDefaultButton", "1");
    m_Screen::dojump(dialog);
    EXPECT_TRUE(m_Screen::DialogJumped);
    EXPECT_EQ(QCursor::pos(), okCentre) << "the default button";

    QCursor::setPos(0, 0);
    m_Screen::dojump(dialog);
    EXPECT_EQ(QCursor::pos(), QPoint(0, 0)) << "not again while the dialog is open";

    m_Screen::DialogJumped = false;
    // ok is still the default button, so this shows that the tag outranks it.
    other->setProperty("Tag", "jump");
    m_Screen::dojump(dialog);
    EXPECT_EQ(QCursor::pos(), other->mapToGlobal(QPoint(40, 15)))
        << "the control tagged jump first";
}

TEST_F(Screen, customColoursAreTakenOnlyWhenAllSixteenRead)
{
    std::array<std::uint32_t, 16> colors{};
    // Sixteen different values whose bytes stay in range: the last is 16 times 0x010203, with
    // bytes 16, 32 and 48. The lowest byte is red, so the first comes back as QColor(3, 2, 1).
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = 0x010203u * std::uint32_t(i + 1);
    m_Screen::SaveCustomColors(colors);
    const std::string stored = ini("Graphics", "CustomColors");
    EXPECT_EQ(std::count(stored.begin(), stored.end(), ';'), 15);
    EXPECT_EQ(stored.substr(0, 13), "66051;132102;");

    std::array<std::uint32_t, 16> read{};
    EXPECT_TRUE(m_Screen::ParseCustomColors(stored, read));
    EXPECT_EQ(read, colors);
    EXPECT_TRUE(m_Screen::ParseCustomColors(stored + ";99;100", read))
        << "parts beyond 16 are ignored";

    struct Case
    {
        const char *name;
        std::string text;
    } refused[] = {
        {"fifteen parts", stored.substr(0, stored.rfind(';'))},
        {"a part that is no number", "x" + stored.substr(stored.find(';'))},
        {"nothing", ""},
    };
    for (const Case &c : refused) {
        std::array<std::uint32_t, 16> untouched{};
        // The fifteen-part text starts with a good colour, so a parser that wrote as it went would
        // already have replaced entry 0 before it found the list too short.
        untouched.fill(7);
        EXPECT_FALSE(m_Screen::ParseCustomColors(c.text, untouched)) << c.name;
        EXPECT_EQ(untouched[0], 7u) << c.name;
    }

    // The dialog's custom colours are static and shared by the whole process; this marker colour
    // shows whether LoadCustomColors touched them.
    QColorDialog::setCustomColor(0, QColor(9, 9, 9));
    m_Registry::INIPut("Graphics", "CustomColors", "1;2;3");
    m_Screen::LoadCustomColors();
    EXPECT_EQ(QColorDialog::customColor(0), QColor(9, 9, 9)) << "unchanged by a short list";
    m_Registry::INIPut("Graphics", "CustomColors", stored);
    m_Screen::LoadCustomColors();
    EXPECT_EQ(QColorDialog::customColor(0), QColor(3, 2, 1));
    EXPECT_EQ(QColorDialog::customColor(15), QColor(48, 32, 16));
}
