/*
 * Loads the main window with varying INI settings and checks its two toolbars: their entries,
 * tooltips, pressed states and commands, the normal and greyed pictures, and the pagers that
 * scroll a toolbar too wide for the window. A button is addressed by its toolbar and a key, which
 * is the object name of its action. Settings take effect while the window is loading, so each test
 * calls load() with the INI text it needs, and a test that loads repeatedly must call TearDown in
 * between.
 */
#include "mainwindow/CommandTargets.h"
#include "mainwindow/MF.h"
#include "mainwindow/Pager.h"
#include "mainwindow/f_Link.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_UI_Settings.h"
#include "document/m_Files_Open.h"

#include "platform/MessageBox.h"

#include "DocumentFakes.h"
#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <cmath>
#include <fstream>

using m_App::AppEnv;
using namespace cmdtest;

namespace {

// SetUp prepares only the global state; the window pointer stays null until a test calls load().
class Toolbars : public testing::Test
{
protected:
    void SetUp() override
    {
        AppEnv = {};
        AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
        AppEnv.RegKey = "Software\\KERVO\\QUARN";
        m_App::LangStr.fill({});
        // Each text is filled with its own number, so a tooltip shows which entries it was built
        // from: LangStr[217] reads "T217". Entry 0 stays empty.
        for (std::size_t n = 1; n < m_App::LangStr.size(); ++n)
            m_App::LangStr[n] = "T" + std::to_string(n);
        mf::ProgramOptions = {};
        mf::commandTargets() = {};
        mf::MarkEndsBackplot = false;
        // Tests change this global to larger sizes, so it has to be put back before the next
        // window builds its icons.
        m_UI::SmallIconSuffix = "_24";
    }
    // Some tests call this themselves at the end of a loop pass, and GoogleTest calls it once more
    // afterwards. It therefore has to work when the window is already gone.
    void TearDown() override
    {
        delete MF::instance();
        f_Link::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The extra text lands directly behind the [GUI] section. Bare keys such as "ShowOrigin=1"
    // thus belong to [GUI], while text that begins with its own header opens another section. The
    // returned reference is valid until TearDown.
    MF &load(const std::string &gui = "")
    {
        std::ofstream(AppEnv.IniFile, std::ios::binary | std::ios::trunc)
            << "[Window]\r\nNoStartUpNewDoc=1\r\n[GUI]\r\nDoWhatsNew=0\r\n"
            << gui;
        f_Link::load(nullptr);
        window = MF::load();
        // ASSERT_NE would not compile here, because it returns without a value and this method
        // returns a reference.
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // The keys of a toolbar's entries in order: "|" for a separator.
    static std::vector<std::string> keys(const QToolBar &toolbar)
    {
        std::vector<std::string> all;
        // An action without an object name gives an empty string, so a button that lost its key
        // shows up as a difference in the list.
        for (const QAction *action : toolbar.actions())
            all.push_back(action->isSeparator() ? "|" : action->objectName().toStdString());
        return all;
    }
    // A missing button is reported by its key and counts as not pressed, so the test carries on
    // without touching a null pointer.
    bool pressed(QToolBar *toolbar, const char *key)
    {
        QAction *button = window->toolbarButton(toolbar, key);
        EXPECT_NE(button, nullptr) << key;
        return button && button->isChecked();
    }

    MF *window = nullptr;
    Log log;
    platform::msgbox::Script boxes;
};

// The lists are compared whole, separators included, so an added, lost or moved entry fails. The
// second half checks that the combo and the slider really sit in the toolbar at the positions of
// their placeholders.
TEST_F(Toolbars, bothToolbarsHoldTheirButtonsInOrder)
{
    MF &main = load();
    EXPECT_EQ(keys(*main.tbr_Text), (std::vector<std::string>{"new",
                                                              "open",
                                                              "|",
                                                              "save",
                                                              "saveas",
                                                              "|",
                                                              "print",
                                                              "|",
                                                              "cut",
                                                              "copy",
                                                              "paste",
                                                              "|",
                                                              "undo",
                                                              "redo",
                                                              "|",
                                                              "find",
                                                              "findnext",
                                                              "findprev",
                                                              "|",
                                                              "replace",
                                                              "|",
                                                              "bookmark",
                                                              "bookmarknext",
                                                              "bookmarkprev",
                                                              "bookmarkkill",
                                                              "|",
                                                              "editorwhite",
                                                              "|",
                                                              "searcht",
                                                              "searchf",
                                                              "searchs",
                                                              "searchz",
                                                              "|",
                                                              "upload",
                                                              "download"}));
    EXPECT_EQ(keys(*main.tbr_Graph), (std::vector<std::string>{"aktualisieren",
                                                               "plh_style",
                                                               "|",
                                                               "layer",
                                                               "|",
                                                               "zoomalles",
                                                               "select",
                                                               "zoomplusminus",
                                                               "zoompan",
                                                               "zoomorbit",
                                                               "|",
                                                               "wksonoff",
                                                               "boundingboxonoff",
                                                               "fastfeedonoff",
                                                               "backplot_points",
                                                               "|",
                                                               "perspektive",
                                                               "vonoben",
                                                               "vonvorne",
                                                               "vonlinks",
                                                               "vonrechts",
                                                               "|",
                                                               "animgo",
                                                               "animstop",
                                                               "|",
                                                               "plh_sld",
                                                               "|"}));
    auto *style = qobject_cast<QWidgetAction *>(main.toolbarButton(main.tbr_Graph, "plh_style"));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(main.tbr_Graph->widgetForAction(style), main.cbo_Style) << "over its placeholder";
    EXPECT_EQ(main.tbr_Graph->widgetForAction(main.toolbarButton(main.tbr_Graph, "plh_sld")),
              main.sld_Speed);
    // The pixel width of a button depends on style and icon size, so the expected width is taken
    // from the first button at run time: combo and slider are each five buttons wide.
    const int first =
        main.tbr_Graph->widgetForAction(main.tbr_Graph->actions()[0])->sizeHint().width();
    EXPECT_EQ(main.cbo_Style->width(), 5 * first);
    EXPECT_EQ(main.sld_Speed->width(), 5 * first);
}

TEST_F(Toolbars, tooltipsAreMadeOfTheirTexts)
{
    MF &main = load();
    struct Row
    {
        bool graph;
        const char *key;
        const char *tooltip;
    };
    // Spacing is part of the expected text: "new" has no blank before the bracket and "open" has
    // one. "T217(T58+N)" is text 217 followed by text 58 as the modifier key; letters and function
    // keys are literal.
    const Row rows[] = {
        {false, "new", "T217(T58+N)"},
        {false, "open", "T218 (T58+O)"},
        {false, "saveas", "T2247"},
        {false, "findnext", "T229 (F3)"},
        {false, "bookmarknext", "T245 (T60+F2)"},
        {false, "download", "T493"},
        {true, "aktualisieren", "T268 (F5)"},
        {true, "zoomplusminus", "T441 (T58+T63)"},
        {true, "zoomorbit", "T443 (T63)"},
        {true, "backplot_points", "T2303(F2)"},
        {true, "animstop", "T2475(ESC)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        QAction *button = main.toolbarButton(row.graph ? main.tbr_Graph : main.tbr_Text, row.key);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip().toStdString(), row.tooltip);
        EXPECT_FALSE(button->icon().isNull()) << "its image from the bundle";
    }
}

TEST_F(Toolbars, checkButtonsStartAsTheSettingsSay)
{
    struct Row
    {
        const char *gui;
        bool origin, border, rapids, markEnds;
        int boxes;
    };
    // -1, 1 and True count as on, 0 and false as off, and a missing key as off. "yes" is no
    // Boolean: the button stays unpressed and one message box appears.
    const Row rows[] = {
        {"", false, false, false, false, 0},
        {"ShowOrigin=-1\r\n", true, false, false, false, 0},
        {"ShowOrigin=1\r\nShowBorder=True\r\nShowRapids=0\r\nMarkEndsBackplot=-1\r\n", true, true,
         false, true, 0},
        {"ShowBorder=false\r\nMarkEndsBackplot=yes\r\n", false, false, false, false, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.gui);
        boxes.clear();
        // This global outlives the window. Without the reset, the true from the third row could
        // carry over into the fourth, which expects false.
        mf::MarkEndsBackplot = false;
        MF &main = load(row.gui);
        EXPECT_EQ(pressed(main.tbr_Graph, "wksonoff"), row.origin);
        EXPECT_EQ(pressed(main.tbr_Graph, "boundingboxonoff"), row.border);
        EXPECT_EQ(pressed(main.tbr_Graph, "fastfeedonoff"), row.rapids);
        EXPECT_EQ(pressed(main.tbr_Graph, "backplot_points"), row.markEnds);
        EXPECT_EQ(mf::MarkEndsBackplot, row.markEnds);
        EXPECT_FALSE(pressed(main.tbr_Text, "editorwhite"));
        EXPECT_FALSE(pressed(main.tbr_Graph, "select"));
        EXPECT_EQ(int(boxes.shown().size()), row.boxes) << "a value that is no Boolean";
        // The next pass loads a new window, so the current one has to be removed first.
        TearDown();
    }
}

TEST_F(Toolbars, aClickSendsTheButtonsKeyAndModesExcludeEachOther)
{
    MF &main = load();
    auto *document = new FakeDocument(log, 1);
    main.mdi->setActiveSubWindow(main.mdi->addSubWindow(document));
    // The document buttons are disabled until the window has counted the new document, and
    // triggering a disabled action would leave the log empty.
    main.Init_UpdateUI("test");
    main.toolbarButton(main.tbr_Graph, "zoomalles")->trigger();
    main.toolbarButton(main.tbr_Graph, "vonrechts")->trigger();
    main.toolbarButton(main.tbr_Text, "bookmark")->trigger();
    // Comparing the whole log shows that each click sent exactly one command, in the order of the
    // clicks.
    EXPECT_EQ(log, (Log{"SetZoom 1", "SetView 4", "ExecuteCmd 204"}));

    main.toolbarButton(main.tbr_Graph, "zoompan")->trigger();
    // Only the newest entry is compared, since the earlier clicks are still in the log.
    EXPECT_EQ(log.back(), "Mode 1");
    EXPECT_TRUE(pressed(main.tbr_Graph, "zoompan"));
    main.toolbarButton(main.tbr_Graph, "select")->trigger();
    EXPECT_TRUE(pressed(main.tbr_Graph, "select"));
    EXPECT_FALSE(pressed(main.tbr_Graph, "zoompan")) << "one mode button at a time";
}

// Changing the icon size must refresh pictures and states while keeping the action objects. Code
// that holds a pointer to a button can then go on using it.
TEST_F(Toolbars, aNewIconSizeRebuildsWithTheSameButtons)
{
    MF &main = load();
    const auto textKeys = keys(*main.tbr_Text);
    QAction *refresh = main.toolbarButton(main.tbr_Graph, "aktualisieren");
    // value(0) gives an invalid QSize if the icon has no sizes, so this line cannot fail on an
    // empty list.
    const QSize small = refresh->icon().availableSizes().value(0);
    // Switched off on purpose, to show that the rebuild enables the button again. Callers that
    // need other states have to set them after Init_ChangeIcons.
    main.toolbarButton(main.tbr_Text, "save")->setEnabled(false);
    m_UI::SmallIconSuffix = "_48";
    // The new suffix is picked up by this call; pictures made earlier keep their size until then.
    main.Init_ChangeIcons();
    EXPECT_EQ(keys(*main.tbr_Text), textKeys);
    EXPECT_EQ(main.toolbarButton(main.tbr_Graph, "aktualisieren"), refresh);
    EXPECT_EQ(refresh->icon().availableSizes().value(0), QSize(48, 48));
    EXPECT_NE(small, QSize(48, 48));
    EXPECT_TRUE(main.toolbarButton(main.tbr_Text, "save")->isEnabled())
        << "every button enabled after a rebuild";
    EXPECT_EQ(main.toolbarButton(main.tbr_Text, "new")->toolTip(), "T217(T58+N)");
}

// Switching a button off and on again must lose neither its picture nor its pressed state. An
// empty key is ignored, while a key that the given toolbar does not have throws, so toolbar and
// key must belong together.
TEST_F(Toolbars, enablingByKey)
{
    MF &main = load();
    QAction *copy = main.toolbarButton(main.tbr_Text, "copy");
    main.Toolbar_EnableButton(main.tbr_Text, "copy", false);
    EXPECT_FALSE(copy->isEnabled());
    main.Toolbar_EnableButton(main.tbr_Text, "copy", true);
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(copy->icon().isNull()) << "its image back";
    QAction *white = main.toolbarButton(main.tbr_Text, "editorwhite");
    white->setChecked(true);
    main.Toolbar_EnableButton(main.tbr_Text, "editorwhite", false);
    main.Toolbar_EnableButton(main.tbr_Text, "editorwhite", true);
    EXPECT_TRUE(white->isChecked()) << "and its pressed state";
    EXPECT_NO_THROW(main.Toolbar_EnableButton(main.tbr_Text, "", false));
    EXPECT_THROW(main.Toolbar_EnableButton(main.tbr_Text, "layer", false), std::exception)
        << "a key of the other toolbar";
}

// Where the picture appears pixel for pixel in the image; (-1, -1) when nowhere.
QPoint find(const QImage &image, const QImage &picture)
{
    // Both images are brought to one format without alpha, so that the comparison sees only
    // colours and not differences in storage or transparency.
    const QImage hay = image.convertToFormat(QImage::Format_RGB32);
    const QImage needle = picture.convertToFormat(QImage::Format_RGB32);
    // The bounds keep the picture wholly inside the image. If it is larger than the image, the
    // loop is never entered and the result is (-1, -1); at equal size there is one position to
    // try.
    for (int y = 0; y + needle.height() <= hay.height(); ++y) {
        for (int x = 0; x + needle.width() <= hay.width(); ++x) {
            bool same = true;
            // The first differing pixel ends both inner loops, which keeps the search quick at the
            // many positions that do not match.
            for (int j = 0; same && j < needle.height(); ++j) {
                for (int i = 0; same && i < needle.width(); ++i)
                    same = hay.pixel(x + i, y + j) == needle.pixel(i, j);
            }
            if (same)
                return {x, y};
        }
    }
    return {-1, -1};
}

// Serves events until the condition holds or the time is up.
template <typename Condition> bool waitFor(Condition condition, int milliseconds)
{
    // The condition is tested before any event is served, so one that already holds returns at
    // once. It is tested again at the end, because the last events may have fulfilled it just as
    // the time ran out. With a condition that is never true this is a plain pause during which
    // timers keep running.
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// Follows the greyed pictures from the image list to the screen: first the two lists are compared,
// then a button is painted and its pixels are searched for the normal or the greyed picture.
TEST_F(Toolbars, aDisabledButtonShowsTheGreyedCopy)
{
    // IconSize=0 selects the 24-pixel set, as the _24 endings of the keys below show.
    MF &main = load("[Graphics]\r\nIconSize=0\r\n");
    ASSERT_EQ(main.imgl_Toolbars.count(), 47u);
    EXPECT_EQ(main.imgl_Toolbars.key(4), "editor_save_ignore_24") << "in load order";
    EXPECT_EQ(main.imgl_Toolbars.key(47), "editor_saveas_24");
    ASSERT_EQ(main.imgl_Toolbars_DIS.count(), main.imgl_Toolbars.count());
    // Picture numbers start at 1 and must mean the same picture in both lists, so that one index
    // serves for either form.
    for (std::size_t i = 1; i <= main.imgl_Toolbars.count(); ++i)
        EXPECT_EQ(main.imgl_Toolbars_DIS.key(i), main.imgl_Toolbars.key(i)) << i;

    const ImageList &normalList = main.imgl_Toolbars;
    const ImageList &greyList = main.imgl_Toolbars_DIS;
    const QImage normal = normalList.picture(normalList.index("editor_copy_24"));
    const QImage grey = greyList.picture(greyList.index("editor_copy_24"));
    ASSERT_FALSE(grey.isNull());
    ASSERT_EQ(grey.size(), normal.size());
    // Grey means equal red, green and blue in every pixel. The original must have at least one
    // pixel that is not grey, otherwise the check would also pass for a plain copy.
    bool coloured = false;
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb g = grey.pixel(x, y);
            ASSERT_TRUE(qRed(g) == qGreen(g) && qGreen(g) == qBlue(g)) << x << "," << y;
            const QRgb n = normal.pixel(x, y);
            coloured = coloured || qRed(n) != qGreen(n) || qGreen(n) != qBlue(n);
        }
    }
    EXPECT_TRUE(coloured) << "the normal image has colour";

    QAction *copy = main.toolbarButton(main.tbr_Text, "copy");
    // The widget behind the action is needed because only a widget can be grabbed as it is
    // painted.
    auto *face = qobject_cast<QToolButton *>(main.tbr_Text->widgetForAction(copy));
    ASSERT_NE(face, nullptr);
    main.Toolbar_EnableButton(main.tbr_Text, "copy", true); // no document disabled it
    EXPECT_NE(find(face->grab().toImage(), normal), QPoint(-1, -1)) << "enabled: the image";
    main.Toolbar_EnableButton(main.tbr_Text, "copy", false);
    // Finding the greyed copy is not enough; the normal picture must also be absent, which shows
    // that the button really changed its image.
    const QImage shown = face->grab().toImage();
    EXPECT_NE(find(shown, grey), QPoint(-1, -1)) << "disabled: the greyed copy";
    EXPECT_EQ(find(shown, normal), QPoint(-1, -1));
    main.Toolbar_EnableButton(main.tbr_Text, "copy", true);
    EXPECT_NE(find(face->grab().toImage(), normal), QPoint(-1, -1)) << "enabled again";

    m_UI::SmallIconSuffix = "_48";
    main.Init_ChangeIcons();
    // A rebuild has to replace the old entries: with the new pictures merely appended, the count
    // would no longer be 47 and number 1 would still be a 24-pixel one.
    ASSERT_EQ(main.imgl_Toolbars_DIS.count(), 47u) << "remade at the new size";
    EXPECT_EQ(main.imgl_Toolbars_DIS.key(1), "cad_new_48");
    EXPECT_EQ(main.imgl_Toolbars_DIS.picture(1).size(), QSize(48, 48));
}

// Every toolbar picture at every size keeps its shape in its disabled form: where the
// picture is drawn (clearly darker than its corner, the back colour), the disabled copy is
// still visibly darker than its own corner.
TEST_F(Toolbars, everyDisabledCopyKeepsTheShapeOfItsPicture)
{
    MF &main = load("[Graphics]\r\nIconSize=0\r\n");
    for (const char *size : {"_24", "_32", "_48", "_64"}) {
        m_UI::SmallIconSuffix = size;
        // The suffix alone changes nothing in the lists, so they are rebuilt for each size before
        // being compared.
        main.Init_ChangeIcons();
        ASSERT_EQ(main.imgl_Toolbars_DIS.count(), main.imgl_Toolbars.count());
        for (std::size_t i = 1; i <= main.imgl_Toolbars.count(); ++i) {
            const std::string key = main.imgl_Toolbars.key(i);
            const QImage normal = main.imgl_Toolbars.picture(i);
            const QImage grey = main.imgl_Toolbars_DIS.picture(i);
            ASSERT_FALSE(normal.isNull()) << key;
            ASSERT_EQ(grey.size(), normal.size()) << key;
            // Each form is measured against its own corner, since greying may shift the background
            // as well as the drawing.
            const int normalBack = qGray(normal.pixel(0, 0));
            const int greyBack = qGray(grey.pixel(0, 0));
            int drawn = 0;
            int seen = 0;
            for (int y = 0; y < normal.height(); ++y) {
                for (int x = 0; x < normal.width(); ++x) {
                    // Pixels within 47 grey levels of the corner count as background or soft edge
                    // and are left out; they could fade in the grey copy without the shape being
                    // lost.
                    if (std::abs(qGray(normal.pixel(x, y)) - normalBack) < 48)
                        continue;
                    ++drawn;
                    // A lower limit is enough for the grey copy, because it has less contrast: 16
                    // levels against the 48 asked of the original.
                    if (std::abs(qGray(grey.pixel(x, y)) - greyBack) >= 16)
                        ++seen;
                }
            }
            // With nothing drawn, the comparison below would read 0 >= 0 and pass without having
            // checked anything.
            ASSERT_GT(drawn, 0) << key << ": a picture with a shape";
            // At least three quarters of the drawn pixels must still show. Multiplying avoids
            // rounding: with 200 drawn pixels, 150 seen give 600 >= 600 and pass, 149 give 596 and
            // fail.
            EXPECT_GE(seen * 4, drawn * 3)
                << key << ": " << seen << " of " << drawn << " drawn pixels still show";
        }
    }
}

// Walks a pager through its range: start, one step forward, far end, one step back, and finally a
// width at which there is nothing to scroll. Position 0 shows the start of the toolbar and
// maximum() its end.
TEST_F(Toolbars, aPagerScrollsAToolbarWiderThanTheWindow)
{
    MF &main = load("[Graphics]\r\nIconSize=2\r\n");
    main.resize(800, 600);
    // The new size reaches the pagers through layout events, so these are served before any width
    // is read.
    QCoreApplication::processEvents();
    Pager &pager = *main.pgr_Text;
    QToolBar &toolbar = *main.tbr_Text;
    // The rest of the test depends on this: a toolbar that fits has no arrows and no range.
    ASSERT_GT(toolbar.sizeHint().width(), pager.width()) << "48-pixel icons do not fit";
    const int first = toolbar.widgetForAction(toolbar.actions().at(0))->sizeHint().height();
    EXPECT_EQ(pager.buttonSize(), first / 2);
    EXPECT_EQ(main.pgr_Graph->buttonSize(), first / 2) << "both from the editor toolbar";
    // The step is 300 twips turned into whole pixels. With 15 twips to a pixel it would be 20
    // pixels.
    EXPECT_EQ(pager.scrollStep(), std::lround(300 / m_App::DpiTwips));
    // isHidden() is used because isVisible() would also be false when only a parent window is not
    // shown.
    EXPECT_TRUE(pager.scrollButton(false)->isHidden()) << "nothing to scroll back to";
    EXPECT_FALSE(pager.scrollButton(true)->isHidden());
    EXPECT_EQ(toolbar.width(), toolbar.sizeHint().width()) << "every button, none clipped";

    // The place is measured in the pager's coordinates. Scrolling forward moves the toolbar to the
    // left, so its x falls by exactly the amount the position rises.
    const QPoint start = toolbar.mapTo(&pager, QPoint(0, 0));
    pager.scrollButton(true)->click();
    EXPECT_EQ(pager.position(), pager.scrollStep());
    EXPECT_EQ(toolbar.mapTo(&pager, QPoint(0, 0)).x(), start.x() - pager.scrollStep());
    EXPECT_FALSE(pager.scrollButton(false)->isHidden());

    // A value far beyond the range must be cut to the maximum and not stored as given.
    pager.setPosition(1 << 20);
    EXPECT_EQ(pager.position(), pager.maximum());
    // Even at the end, the width of the forward button is left free, although the button itself is
    // hidden there.
    EXPECT_EQ(toolbar.mapTo(&pager, QPoint(toolbar.width(), 0)).x(),
              pager.width() - pager.buttonSize())
        << "the last button ends at the forward button";
    EXPECT_TRUE(pager.scrollButton(true)->isHidden());
    pager.scrollButton(false)->click();
    EXPECT_EQ(pager.position(), pager.maximum() - pager.scrollStep());

    // The pager stands at a scrolled position when it grows. It has to work out its range anew and
    // return to 0, otherwise the start of the toolbar would stay out of view with no arrow to
    // bring it back.
    pager.resize(toolbar.sizeHint().width() + 40, pager.height());
    EXPECT_EQ(pager.maximum(), 0);
    EXPECT_EQ(pager.position(), 0);
    EXPECT_TRUE(pager.scrollButton(false)->isHidden()) << "a toolbar that fits: no buttons";
    EXPECT_TRUE(pager.scrollButton(true)->isHidden());
    EXPECT_EQ(toolbar.mapTo(&pager, QPoint(0, 0)).x(), 0);
}

// Runs once with the setting on and once with it off. No button is pressed in either case, so any
// movement comes from the pointer resting on the arrow.
TEST_F(Toolbars, autoScrollMovesWhileThePointerRestsOnAnArrow)
{
    for (const bool autoScroll : {true, false}) {
        SCOPED_TRACE(autoScroll);
        MF &main = load(std::string("[Graphics]\r\nIconSize=2\r\nAutoScroll=") +
                        (autoScroll ? "-1" : "0") + "\r\n");
        main.resize(800, 600);
        QCoreApplication::processEvents();
        Pager &pager = *main.pgr_Graph;
        EXPECT_EQ(pager.autoScroll(), autoScroll);
        // Without a range the position could not leave 0, and the pass with the setting off would
        // succeed for the wrong reason.
        ASSERT_GT(pager.maximum(), 0);
        QToolButton *next = pager.scrollButton(true);
        // The event is made by hand and sent straight to the arrow, so the test does not depend on
        // where the real pointer is.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(next, &enter);
        if (autoScroll) {
            // Two steps are required, because a single one could come from entering the arrow
            // alone; the second shows that the scrolling repeats. The wait ends as soon as they
            // are reached.
            EXPECT_TRUE(waitFor([&] { return pager.position() >= 2 * pager.scrollStep(); }, 2000));
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(next, &leave);
            // The position is noted after leaving and must be the same after 200 milliseconds of
            // served events, so a timer still running would be noticed.
            const int rest = pager.position();
            waitFor([] { return false; }, 200);
            EXPECT_EQ(pager.position(), rest) << "leaving the arrow stops";
        } else {
            waitFor([] { return false; }, 200);
            EXPECT_EQ(pager.position(), 0) << "without AutoScroll only a press scrolls";
        }
        // Unloads this window so that the next pass can load one with the other setting.
        TearDown();
    }
}

} // namespace
