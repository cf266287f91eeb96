/*
 * Runs the settings dialog and drives it with clicks, key events and direct handler calls, then
 * checks the settings file and the options in memory. The fixture's open() puts the test body into
 * the static hook f_Settings::showModal, so that f_Settings::run hands over the dialog while it is
 * visible and returns after the body has ended. The colour, folder and file dialogs are replaced
 * by hooks of the same kind, which TearDown clears. A test writes its file before opening the
 * dialog, and what closing stores is read after run has returned.
 */
#include "settings/f_Settings.h"

#include "core/ProgramOptions.h"
#include "core/m_Registry.h"
#include "document/m_VKT.h"
#include "settings_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <optional>

namespace {

// The dialog over a settings file of the test's own, without a main window and without
// a document; each test drives the open dialog in its hook.
class SettingsDialog : public SettingsFileTest
{
protected:
    void SetUp() override
    {
        SettingsFileTest::SetUp();
        // Each text from index 1 on becomes T and its index, so that a check such as T777 names
        // the text by its number and needs no language file.
        for (std::size_t n = 1; n < m_App::LangStr.size(); ++n)
            m_App::LangStr[n] = "T" + std::to_string(n);
        mf::ProgramOptions = {};
        m_VKT::GraphicsSettings = {};
    }
    void TearDown() override
    {
        // The hooks are static, and some hold lambdas that refer to a test's local variables, so
        // they must not outlive the test.
        f_Settings::showModal = nullptr;
        f_Settings::colorDialog = nullptr;
        f_Settings::folderDialog = nullptr;
        f_Settings::fileDialog = nullptr;
    }
    // Opens the dialog over this settings file and runs the body while it is open.
    void open(const std::function<void(f_Settings &)> &body)
    {
        // If run never called the hook, the checks in the body would be skipped unnoticed; this
        // flag turns that into a failure.
        bool ran = false;
        f_Settings::showModal = [&](f_Settings &dialog) {
            dialog.show();
            // Lets the pending events run, so that layout, visibility and focus are settled before
            // the body looks at them.
            QApplication::processEvents();
            ran = true;
            body(dialog);
        };
        f_Settings::run(nullptr);
        EXPECT_TRUE(ran);
    }
    // Finds the item by the node number in its user data and makes it current, which also changes
    // the page. FAIL leaves only this helper; the calling test goes on, marked as failed.
    static void choose(QTreeWidget &tree, int node)
    {
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toInt() == node) {
                tree.setCurrentItem(*it);
                return;
            }
        }
        FAIL() << "no node " << node;
    }
    // Qt sends activated for a choice by the user and not for setCurrentIndex, so the signal is
    // sent by hand to reach the dialog's handler.
    static void chooseDialect(f_Settings &d, int index)
    {
        d.cbo_Stil->setCurrentIndex(index);
        emit d.cbo_Stil->activated(index);
    }
    // Sends one key press for each character, so the box can change or refuse it and reports an
    // edit by the user, which setText does not do.
    static void type(QWidget &box, const QString &text)
    {
        box.setFocus();
        for (QChar c : text) {
            QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&box, &down);
        }
    }
    static void selectAllAndType(QLineEdit &box, const QString &text)
    {
        box.selectAll();
        type(box, text);
    }
    // The toolbar creates the button for its action, so the button has to be asked for there
    // before it can be clicked.
    static QToolButton *iconButton(f_Settings &d, std::size_t bar)
    {
        return qobject_cast<QToolButton *>(d.tbr[bar]->widgetForAction(d.tbr_cad_new[bar]));
    }
    // One flag for each bar; the index of the pressed one is the value stored as IconSize.
    static std::array<bool, 4> pressed(const f_Settings &d)
    {
        std::array<bool, 4> p{};
        for (std::size_t i = 0; i < 4; ++i)
            p[i] = d.tbr_cad_new[i]->isChecked();
        return p;
    }
};

} // namespace

// The stored LastOption decides which page opens. For each case the page, the selected node, the
// dialect list, the help header and the focus have to agree with it.
TEST_F(SettingsDialog, opensOnTheStoredPage)
{
    struct Case
    {
        // An empty optional leaves the key out of the file, which is a different case from a key
        // with an empty value.
        std::optional<std::string> stored;
        const char *page; // nullptr: no page
        int node;
        bool dialectShown;
    };
    // Fractions are rounded half to even before the page is chosen: 2.5 opens page 2 and 3.5 page
    // 4. A blank before the number does no harm. Numbers without a page, such as 0, -3 and 12, and
    // texts without a number open none.
    const Case cases[] = {
        {"8", "dateizuordnung", 8, true},  {"6", "opengl", 6, false},
        {"2.5", "syntaxfarben", 2, true},  {"3.5", "beidereingabe", 4, true},
        {" 10", "backplot", 10, true},     {"1", "schriftart", 1, false},
        {"7", "tabs", 7, false},           {"12", nullptr, 0, false},
        {"0", nullptr, 0, false},          {"-3", nullptr, 0, false},
        {"abc", nullptr, 0, false},        {"", nullptr, 0, false},
        {std::nullopt, nullptr, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? "\"" + *c.stored + "\"" : std::string("missing"));
        writeIni(c.stored ? "[Window]\r\nLastOption=" + *c.stored + "\r\n" : "");
        open([&](f_Settings &d) {
            QWidget *shown = d.ShownPage();
            EXPECT_EQ(shown ? shown->property("Tag").toString().toStdString() : "none",
                      c.page ? c.page : "none");
            EXPECT_EQ(d.SelectedNode(), c.node);
            EXPECT_EQ(d.cbo_Stil->isVisible(), c.dialectShown);
            int headers = 0;
            // Entries can be null, so the pointer is tested before the text; the sum counts the
            // headers that are filled.
            for (QLabel *header : d.lbl_help)
                headers += header && !header->text().isEmpty();
            EXPECT_EQ(headers, c.page ? 1 : 0);
            // With a page open the focus rests on cmd_Dummy, and without one it must not.
            EXPECT_EQ(d.focusWidget() == d.cmd_Dummy, c.page != nullptr);
            if (c.dialectShown) {
                // Beside the label of the page shown, on the same row.
                QLabel *label = d.lbl_Stil[0];
                // The label's upper right corner is converted to the dialog's coordinates, so that
                // it can be compared with the position of the list, which has to begin exactly
                // there.
                const QPoint labelAt = label->mapTo(&d, QPoint(label->width(), 0));
                EXPECT_EQ(d.cbo_Stil->x(), labelAt.x());
                const int labelMiddle = label->mapTo(&d, label->rect().center()).y();
                EXPECT_LE(d.cbo_Stil->geometry().top(), labelMiddle);
                EXPECT_GE(d.cbo_Stil->geometry().bottom(), labelMiddle);
            }
        });
        EXPECT_TRUE(boxes.shown().empty());
    }
}

// Each way of closing is tried twice. First node 6 is chosen over the stored 3 and has to be
// stored, even by Cancel and Esc. Then LastOption=x selects nothing, and the x has to stay in the
// file.
TEST_F(SettingsDialog, everyCloseStoresTheSelectedNodeAndNoSelectionKeepsTheKey)
{
    struct Case
    {
        const char *how;
        std::function<void(f_Settings &)> close;
    };
    const Case cases[] = {
        {"OK", [](f_Settings &d) { d.cmd_OK->click(); }},
        {"Cancel", [](f_Settings &d) { d.cmd_Cancel->click(); }},
        {"close box", [](f_Settings &d) { d.close(); }},
        {"Esc",
         [](f_Settings &d) {
             // Sent to the tree and not to the dialog, so the key has to be passed on before it
             // can close anything.
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(d.tv_Einstellungen, &esc);
         }},
        {"Enter in a word list",
         [](f_Settings &d) {
             // Return in a word list has to close the dialog and not end in the box.
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(d.txt_SyntaxWoerter[1], &enter);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        writeIni("[Window]\r\nLastOption=3\r\n");
        open([&](f_Settings &d) {
            choose(*d.tv_Einstellungen, 6);
            EXPECT_EQ(d.ShownPage(), d.PageOf("opengl"));
            c.close(d);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(m_Registry::INIGet("Window", "LastOption"), "6");

        writeIni("[Window]\r\nLastOption=x\r\n");
        open([&](f_Settings &d) { c.close(d); });
        EXPECT_EQ(m_Registry::INIGet("Window", "LastOption"), "x");
    }
}

TEST_F(SettingsDialog, enterPressesOkWhereverTheFocusIs)
{
    writeIni("[Window]\r\nLastOption=10\r\n");
    open([&](f_Settings &d) {
        EXPECT_TRUE(d.cmd_OK->isDefault());
        // In a dialog a push button is autoDefault unless this is switched off, and would take
        // over Enter when it has the focus. So each button but OK must have it off.
        for (QPushButton *b : d.findChildren<QPushButton *>()) {
            if (b != d.cmd_OK) {
                EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
                EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
            }
        }
        // A widget gets the keyboard focus only in an active window, so the dialog is activated
        // first.
        d.activateWindow();
        d.txt_WerkzeugCode->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(d.txt_WerkzeugCode, &enter);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
}

// Edits are held in the dialog while another dialect is shown: after a visit to index 3, index 0
// still has to show "nc tap". The same edits are then ended once by Cancel and once by OK.
TEST_F(SettingsDialog, editsOfTwoDialectsAreSavedByOneOkAndLostByCancel)
{
    const std::string ini = "[Window]\r\nLastOption=8\r\n[dina]\r\nExtensions=nc\r\n"
                            "[heidenhain]\r\nExtensions=h\r\n";
    const auto edit = [&](f_Settings &d) {
        chooseDialect(d, 0);
        selectAllAndType(*d.txt_Extensions, "nc tap");
        chooseDialect(d, 3);
        EXPECT_EQ(d.txt_Extensions->text(), "h");
        selectAllAndType(*d.txt_Extensions, "h hh");
        chooseDialect(d, 0);
        EXPECT_EQ(d.txt_Extensions->text(), "nc tap");
    };
    writeIni(ini);
    open([&](f_Settings &d) {
        edit(d);
        d.cmd_Cancel->click();
    });
    EXPECT_EQ(m_Registry::INIGet("dina", "Extensions"), "nc");
    EXPECT_EQ(m_Registry::INIGet("heidenhain", "Extensions"), "h");

    // Cancel has left both extension keys as they were, so the second run can start from the same
    // file.
    open([&](f_Settings &d) {
        edit(d);
        d.cmd_OK->click();
    });
    EXPECT_EQ(m_Registry::INIGet("dina", "Extensions"), "nc tap");
    EXPECT_EQ(m_Registry::INIGet("heidenhain", "Extensions"), "h hh");
}

// Checks the page in both directions: how stored values select list items and enable boxes, and
// what is written after a few edits. Dialects that are only looked at have to keep their stored
// text, even where the list shows something else.
TEST_F(SettingsDialog, theInterpretationPageShowsAndStoresAsItsListsSay)
{
    writeIni("[Window]\r\nLastOption=10\r\n"
             "[dina]\r\nNCStandardPlane=-1\r\nAxis4Char=b\r\nNCStartX=12.5\r\nNCScale=0.1234567\r\n"
             "[dinb]\r\nNCStandardPlane=0\r\nAxis4Char=q\r\nNCScale=2\r\n"
             "[dinc]\r\nNCStandardPlane=2\r\nAxis4Char=V\r\n"
             "[heidenhain]\r\nNCFullCircleArc=-1\r\nNCInvertArc=0\r\n");
    struct Case
    {
        int dialect;
        // The item shown in the plane list. A stored -1 and a stored 0 both show the first item,
        // and a stored 2 shows item 2.
        int plane;
        // The item shown in the axis list. A small b finds item 2, while q, which is not in the
        // list, falls back to item 0.
        int axis;
        const char *startX;
        const char *scale;
        // True for the dialects 0 to 2 in the table. The two circle boxes can be used, and the two
        // rotation controls are visible, only when it is set.
        bool gcode;
        bool fullCircle;
    };
    // Dialect 6 has no keys of its own in the file above, so its row shows the defaults, such as
    // scale 1.
    const Case cases[] = {{0, 0, 2, "12.5", "0.123457", true, false},
                          {1, 0, 0, "0", "2", true, false},
                          {2, 2, 4, "0", "1", true, false},
                          {3, 0, 0, "0", "1", false, true},
                          {6, 0, 0, "0", "1", false, false}};
    open([&](f_Settings &d) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.dialect);
            chooseDialect(d, c.dialect);
            EXPECT_EQ(d.cbo_Ebene->currentIndex(), c.plane);
            EXPECT_EQ(d.txt_StartX->text().toStdString(), c.startX);
            EXPECT_EQ(d.txt_Skalierung->text().toStdString(), c.scale);
            EXPECT_EQ(d.chk_VollKreis->isEnabled(), c.gcode);
            EXPECT_EQ(d.chk_BogenTausch->isEnabled(), c.gcode);
            EXPECT_EQ(d.cbo_RotationAxis->isVisible(), c.gcode);
            EXPECT_EQ(d.chk_ReverseAngle->isVisible(), c.gcode);
            EXPECT_EQ(d.chk_VollKreis->isChecked(), c.fullCircle);
            // The axis list is hidden for the other dialects, so its index is not compared there.
            if (c.gcode) {
                EXPECT_EQ(d.cbo_RotationAxis->currentIndex(), c.axis);
            }
        }
        // Choosing the first plane stores -1; one letter box copies all six boxes.
        chooseDialect(d, 2);
        d.cbo_Ebene->setCurrentIndex(0);
        emit d.cbo_Ebene->activated(0);
        d.txt_G1n[4]->setText("W"); // set by code: nothing is copied yet
        selectAllAndType(*d.txt_G1n[0], "U");
        // A typed comma in the start point becomes a point.
        selectAllAndType(*d.txt_StartY, "1,5a");
        // The letter a is refused as well, so of the typed 1,5a only 1.5 is left.
        EXPECT_EQ(d.txt_StartY->text(), "1.5");
        d.cmd_OK->click();
    });
    EXPECT_EQ(m_Registry::INIGet("dinc", "NCStandardPlane"), "-1");
    // Box 0 belongs to G1nX and box 4 to G1nJ. Typing U into box 0 also took over the W that code
    // had put into box 4, and the untouched K is written as it stood.
    EXPECT_EQ(m_Registry::INIGet("dinc", "G1nX"), "U");
    EXPECT_EQ(m_Registry::INIGet("dinc", "G1nJ"), "W");
    EXPECT_EQ(m_Registry::INIGet("dinc", "G1nK"), "K");
    EXPECT_EQ(m_Registry::INIGet("dinc", "NCStartY"), "1.5");
    // Showing the records writes nothing back: "b" and plane 0 stay as stored.
    EXPECT_EQ(m_Registry::INIGet("dina", "Axis4Char"), "b");
    EXPECT_EQ(m_Registry::INIGet("dinb", "NCStandardPlane"), "0");
    EXPECT_EQ(m_Registry::INIGet("heidenhain", "NCFullCircleArc"), "-1");
}

TEST_F(SettingsDialog, theIconBarsAreExclusiveAndAPressedBarStaysPressed)
{
    writeIni("[Window]\r\nLastOption=7\r\n[Graphics]\r\nIconSize=1\r\n");
    open([&](f_Settings &d) {
        EXPECT_EQ(pressed(d), (std::array<bool, 4>{false, true, false, false}));
        iconButton(d, 2)->click();
        EXPECT_EQ(pressed(d), (std::array<bool, 4>{false, false, true, false}));
        // A second click would release an ordinary checkable button. One size has to be chosen at
        // all times, so the bar stays pressed.
        iconButton(d, 2)->click();
        EXPECT_EQ(pressed(d), (std::array<bool, 4>{false, false, true, false}));
        iconButton(d, 0)->click();
        EXPECT_EQ(pressed(d), (std::array<bool, 4>{true, false, false, false}));
        EXPECT_EQ(d.IconSize_Get(), 0);
        iconButton(d, 3)->click();
        d.cmd_OK->click();
    });
    EXPECT_EQ(m_Registry::INIGet("Graphics", "IconSize"), "3");
}

// The defaults buttons may fill only the controls. The file and the options in memory start with
// values that differ from the defaults, so that anything written before OK would show.
TEST_F(SettingsDialog, theDefaultsButtonsFollowedByCancelChangeNothing)
{
    writeIni("[Window]\r\nLastOption=5\r\n[Graphics]\r\nTabSize=4\r\nAutoScroll=0\r\n"
             "IconSize=3\r\nLineWidthSet=3\r\nAntiAlias=8\r\n");
    const std::string before = iniBytes();
    mf::ProgramOptions.AutoScroll = false;
    m_VKT::GraphicsSettings.BackColor = 0x123456;
    m_VKT::GraphicsSettings.DotColor1 = 0x00FF00;
    m_VKT::GraphicsSettings.DotWidth = 9;
    // A copy to compare with after Cancel, since the dialog works beside the live record.
    const m_VKT::GraphicsSettingsRecord live = m_VKT::GraphicsSettings;
    const auto pressDefaults = [](f_Settings &d) {
        // Each button is reached on its page, as a user does.
        for (const auto &[node, button] :
             {std::pair{5, d.cmd_AppearanceStandard}, std::pair{6, d.cmd_AppearanceStandard2},
              std::pair{7, d.cmd_TabsStandard}}) {
            choose(*d.tv_Einstellungen, node);
            EXPECT_TRUE(button->isEnabled());
            button->click();
        }
    };
    open([&](f_Settings &d) {
        pressDefaults(d);
        EXPECT_EQ(d.spn_DotEnd->value(), 5);
        EXPECT_EQ(d.sld_Tabs->value(), 2);
        EXPECT_EQ(pressed(d), (std::array<bool, 4>{false, true, false, false}));
        EXPECT_EQ(d.cbo_Extension->currentText(), "0.1");
        // Closing stores the selected node, even by Cancel. The last defaults button was on page
        // 7, so page 5 is chosen again; otherwise LastOption would change from 5 to 7 and the
        // files would differ.
        choose(*d.tv_Einstellungen, 5);
        d.cmd_Cancel->click();
    });
    EXPECT_EQ(iniBytes(), before);
    EXPECT_FALSE(mf::ProgramOptions.AutoScroll);
    EXPECT_EQ(m_VKT::GraphicsSettings.BackColor, live.BackColor);
    EXPECT_EQ(m_VKT::GraphicsSettings.DotColor1, live.DotColor1);
    EXPECT_EQ(m_VKT::GraphicsSettings.DotWidth, live.DotWidth);

    // OK after them gives the defaults.
    open([&](f_Settings &d) {
        pressDefaults(d);
        d.cmd_OK->click();
    });
    EXPECT_EQ(m_Registry::INIGet("Graphics", "TabSize"), "2");
    EXPECT_EQ(m_Registry::INIGet("Graphics", "AutoScroll"), "-1");
    EXPECT_EQ(m_Registry::INIGet("Graphics", "IconSize"), "1");
    // The colour is stored as a decimal number: 0x56F389 is written as 5698441.
    EXPECT_EQ(m_Registry::INIGet("Graphics", "AnimationBefore"), std::to_string(0x56F389));
    EXPECT_EQ(m_VKT::GraphicsSettings.DotColor1, 0xFF);
    EXPECT_EQ(m_VKT::GraphicsSettings.DotColor2, 0);
    EXPECT_EQ(m_VKT::GraphicsSettings.DotWidth, 5);
}

TEST_F(SettingsDialog, aCancelledColourFolderOrFileDialogChangesNothing)
{
    writeIni("[Window]\r\nLastOption=5\r\n[File]\r\nUser1=/old\r\n[Tools]\r\nFTDFile=/t.ftd\r\n");
    // Red is in the lowest byte, so 0x0000FF is the pure red that the swatch shows below as
    // QColor(255, 0, 0).
    m_VKT::GraphicsSettings.DotColor1 = 0x0000FF;
    std::vector<std::string> titles;
    // Returning false stands for Cancel. A current colour and a custom colour are set before it,
    // to show that neither gets into the swatch or the file.
    f_Settings::colorDialog = [](QColorDialog &dialog) {
        dialog.setCurrentColor(QColor(1, 2, 3));
        QColorDialog::setCustomColor(0, QColor(4, 5, 6));
        return false;
    };
    f_Settings::folderDialog = [&](const std::string &title) {
        titles.push_back(title);
        // Only blanks, which has to count as no folder chosen, just as the empty file name below
        // counts as no file.
        return std::string("   ");
    };
    f_Settings::fileDialog = [&](const std::string &title, const std::string &,
                                 const std::string &filter) {
        titles.push_back(title + "|" + filter);
        return std::string();
    };
    const std::string before = iniBytes();
    open([&](f_Settings &d) {
        d.lbl_DotEnd[0]->onClick();
        EXPECT_EQ(d.lbl_DotEnd[0]->palette().color(QPalette::Window), QColor(255, 0, 0));
        // The paths and tool-database pages are never shown: their handlers run directly.
        d.cmd_Pfade_Click(0);
        EXPECT_EQ(d.txt_Pfade[0]->text(), "/old");
        d.cmd_WDB_Click();
        EXPECT_EQ(d.txt_WDB->text(), "/t.ftd");
        d.cmd_Cancel->click();
    });
    EXPECT_EQ(iniBytes(), before);
    // The order is that of the two clicks. The first entry is text 777 with a question mark, the
    // second text 820 followed by the filter built around text 819.
    EXPECT_EQ(titles, (std::vector<std::string>{"T777?", "T820|T819 (*.ftd)|*.ftd|"}));

    // Confirmed: the swatch takes the colour and the custom colours are kept at once.
    f_Settings::colorDialog = [](QColorDialog &dialog) {
        dialog.setCurrentColor(QColor(1, 2, 3));
        QColorDialog::setCustomColor(0, QColor(4, 5, 6));
        return true;
    };
    f_Settings::folderDialog = [](const std::string &) { return std::string("/new/folder"); };
    open([&](f_Settings &d) {
        d.lbl_DotEnd[0]->onClick();
        EXPECT_EQ(d.lbl_DotEnd[0]->palette().color(QPalette::Window), QColor(1, 2, 3));
        const std::string custom = m_Registry::INIGet("Graphics", "CustomColors");
        // The list is parted by semicolons, and its first entry has red in the lowest byte: 4 +
        // 1280 + 393216 gives 394500.
        EXPECT_EQ(custom.substr(0, custom.find(';')), std::to_string(4 + 5 * 256 + 6 * 65536));
        d.cmd_Pfade_Click(0);
        EXPECT_EQ(d.txt_Pfade[0]->text(), "/new/folder");
        d.cmd_Cancel->click();
    });
    // Confirming the inner dialogs only filled the controls, so Cancel in the settings dialog
    // drops both the folder and the colour.
    EXPECT_EQ(m_Registry::INIGet("File", "User1"), "/old");
    EXPECT_EQ(m_VKT::GraphicsSettings.DotColor1, 0x0000FF);
}

// A value that no list item matches must survive OK as it was. The font size comes from the file
// and the extension from the record in memory.
TEST_F(SettingsDialog, okKeepsWhatTheUserDidNotTouch)
{
    // A font that is not installed, a size no item offers, an extension none of the six.
    writeIni("[Window]\r\nLastOption=1\r\n[Editor]\r\nFontName=Consolas\r\nFontSize=12.5\r\n");
    m_VKT::GraphicsSettings.OriginLinesExtension = 3;
    open([&](f_Settings &d) {
        // An index of -1 means that no item is selected. The list itself is filled, so 12.5 really
        // has no match, and saving must not take its value from the selection.
        EXPECT_EQ(d.cbo_FontSize->currentIndex(), -1);
        EXPECT_GT(d.cbo_FontSize->count(), 0);
        EXPECT_EQ(d.cbo_Extension->currentIndex(), -1);
        d.cmd_OK->click();
    });
    EXPECT_EQ(m_Registry::INIGet("Editor", "FontName"), "Consolas");
    EXPECT_EQ(m_Registry::INIGet("Editor", "FontSize"), "12.5");
    EXPECT_EQ(m_VKT::GraphicsSettings.OriginLinesExtension, 3);

    // A size the user chooses is saved.
    open([&](f_Settings &d) {
        const int item = d.cbo_FontSize->findText("10");
        ASSERT_GE(item, 0);
        d.cbo_FontSize->setCurrentIndex(item);
        // Stands for a choice by the user: the preview changes to 10 points, and OK then replaces
        // the stored 12.5.
        emit d.cbo_FontSize->activated(item);
        EXPECT_EQ(d.lbl_FontVorschau->font().pointSize(), 10);
        d.cmd_OK->click();
    });
    EXPECT_EQ(m_Registry::INIGet("Editor", "FontName"), "Consolas");
    EXPECT_EQ(m_Registry::INIGet("Editor", "FontSize"), "10");
}

// Option and box are tied together on a page that is never shown, and OK has to save such pages
// along with the visible one.
TEST_F(SettingsDialog, theToolDatabaseBoxFollowsItsOptionAndHiddenPagesAreSaved)
{
    writeIni("[Window]\r\nLastOption=1\r\n[Tools]\r\nFTD=1\r\nReadOnly=-1\r\n"
             "[Simulation]\r\nCoarse=0\r\n");
    open([&](f_Settings &d) {
        // These pages are never shown: their controls are set and their handlers run
        // directly.
        EXPECT_TRUE(d.chk_WDB->isEnabledTo(d.pic[8]));
        d.opt_WDB[2]->setChecked(true);
        // Setting a radio button by code does not count as a click, so its handler is called by
        // hand.
        d.opt_WDB_Click(2);
        // Asks only about the box up to its page, so the state of the page's own parents does not
        // matter. The box is disabled but stays checked, and ReadOnly is therefore still saved as
        // -1.
        EXPECT_FALSE(d.chk_WDB->isEnabledTo(d.pic[8]));
        EXPECT_TRUE(d.chk_WDB->isChecked());
        d.chk_DXF_Nur_Elemente->setChecked(true);
        d.cmd_OK->click();
    });
    EXPECT_EQ(m_Registry::INIGet("Tools", "FTD"), "2");
    EXPECT_EQ(m_Registry::INIGet("Tools", "ReadOnly"), "-1");
    EXPECT_EQ(m_Registry::INIGet("Geometry", "DXF_ElementsOnly"), "-1");
    // The stored 0 was raised to 0.01 on loading and is written back in that form.
    EXPECT_EQ(m_Registry::INIGet("Simulation", "Coarse"), "0.01");
}
