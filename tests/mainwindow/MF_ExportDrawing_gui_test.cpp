// Export > G-code, Heidenhain and ISEL on a drawing in the real main window with real
// document windows (view control replaced by the recording fake): the conversion dialog's
// rows and stored values, its in-cell editing by keys, the save dialog, the converted
// file and the open offer; once in a shown window driven by keys alone.

#include "mainwindow/MF.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "export/f_Export_FromHPGL.h"
#include "platform/MessageBox.h"
#include "platform/com/Unknown.h"
#include "platform/editor/CmaxCtl.h"
#include "vktcontract/VektraFake.h"

#include "SealedEnvironment.h"
#include "mainwindow_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Answers for the scripted message box, equal to the Windows values of IDYES and IDNO. A test
// queues one before an export that will ask whether to open the written file.
constexpr int yes = 6, no = 7;

// Binary mode keeps the CR LF pairs that the expected texts spell out. A file that cannot be
// opened gives an empty string, so the comparison fails instead of throwing.
std::string fileText(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

/// Pens 2, 5 and 1, in this order of first use: layer rows 1, 2 and 3.
const char *const threePens = "IN;SP2;PU400,400;PD800,400;SP5;PU0,0;PD0,400;SP1;PU0,0;CI40;\r\n";

// Plays the user around mnu_export_Click: the showModal hook works the conversion dialog, the
// SaveDialog hook hands back target, and boxes answers the offer. The call returns when all of it
// is done, so a test checks the results right after it.
class DrawingExport : public restest::MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function. Without this check the rest
        // would go on with a window that may not be there.
        if (HasFatalFailure())
            return;
        // The hook reads target at the moment of the call, so a test can change the destination
        // between two exports. An empty target has the effect of a cancelled save dialog.
        m_Files::SaveDialog = [this](const std::string &title, const std::string &,
                                     const std::string &fileName, const std::string &filter) {
            titles.push_back(title);
            proposed.push_back(fileName);
            filters.push_back(filter);
            return target;
        };
        dir = testenv::folders().scratch + "/drawingexport/";
        // Files of an earlier run have to go, or a converter that writes nothing could pass on an
        // old result. No subfolder is made, which the failed write below relies on.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        // Both hooks are static and outlive the fixture, while their lambdas refer to this or to
        // locals of the finished test. They are cleared before the base class takes the window
        // down.
        f_Export_FromHPGL::showModal = nullptr;
        m_Files::SaveDialog = nullptr;
        MainWindowTest::TearDown();
    }
    f_DOC *open(const std::string &name, const std::string &text)
    {
        writeAndOpen(dir + name, text);
        return m_Files::ActiveDocument();
    }
    // A cell without an item reads as empty text, so a wrong grid shows up as a failed comparison
    // and not as a null access.
    static QString cell(f_Export_FromHPGL &d, int row, int column)
    {
        const QTableWidgetItem *item = d.Grid->item(row, column);
        return item ? item->text() : QString();
    }
    // Columns 0 and 1 hold the layer's name and number, so the values start at 2. With eight
    // columns this gives six texts, and joined by commas they have the form of a GCodeOut entry.
    static QStringList rowValues(f_Export_FromHPGL &d, int row)
    {
        QStringList values;
        for (int c = 2; c < d.Grid->columnCount(); ++c)
            values << cell(d, row, c);
        return values;
    }
    /// Makes a value cell current, as a click on it does.
    static void select(f_Export_FromHPGL &d, int row, int column)
    {
        d.Grid->setFocus();
        d.Grid->setCurrentCell(row, column);
    }

    platform::msgbox::Script boxes;
    // The lists grow over a whole test. A loop over several exports therefore looks at back() for
    // the latest call, while size() counts all calls so far.
    std::vector<std::string> titles, proposed, filters;
    std::string target;
    std::string dir;
};

TEST_F(DrawingExport, eachItemOpensTheDialogAndConvertsWithTheStoredValues)
{
    ASSERT_NE(open("Pens.plt", threePens), nullptr);
    // Each part starts with its alignment character, and there are eight parts for the eight
    // columns. The literal is cut after \xBC because a hex escape swallows following hex digits,
    // and the c of the next piece is one.
    m_App::LangStr[721] = "<Layer|^Nr.|>Sicherheitsh\xC3\xB6"
                          "he|>R\xC3\xBC"
                          "ckzugsh\xC3\xB6"
                          "he|"
                          ">Zustelltiefe|>Eintauchvorschub|>Vorschub|>Drehzahl";
    // The number in the key is the layer row. Only an entry of exactly six parts is taken, so row
    // 1 shows these values and rows 2 and 3 fall back to 30,1,-1,100,630,5000.
    m_Registry::INIPut("Export", "GCodeOut1", "20,2,-0.5,50,700,9000");
    m_Registry::INIPut("Export", "GCodeOut2", "1,2,3,4,5");     // five parts
    m_Registry::INIPut("Export", "GCodeOut3", "1,2,3,4,5,6,7"); // seven parts
    struct Item
    {
        int index;
        const char *title, *filter, *head, *file;
    };
    // The G-code head traces back to the first grid row: T1 is the layer row, T2582 the name shown
    // in its first cell, and S9000 the sixth value of GCodeOut1.
    const Item items[] = {{0, "T458", "T144 (*.nc)|*.nc|", "\r\nT1 (T2582)\r\nS9000\r\n", "a.nc"},
                          {1, "T757", "T147 (*.h)|*.h|", "0 BEGIN PGM Pens MM\r\n", "b.h"},
                          {2, "T758", "T198 (*.ncp)|*.ncp|", "IMF_PBL1\r\n", "c.ncp"}};
    for (const Item &item : items) {
        target = dir + item.file;
        boxes.clear();
        boxes.answer(item.index == 1 ? yes : no);
        const int before = m_Files::DocCount;
        bool shown = false;
        // The hook gets the dialog after it was filled. A failed ASSERT in here leaves only the
        // lambda, so shown is set first to tell a dialog that never came from one with wrong
        // contents.
        f_Export_FromHPGL::showModal = [&](f_Export_FromHPGL &d) {
            shown = true;
            EXPECT_EQ(d.windowTitle(), item.title);
            // The dialog itself is not shown here, so isVisible() would be false for its children
            // in any case. isVisibleTo() asks whether the style row would appear with it, which is
            // so for G-code alone.
            EXPECT_EQ(d.GCodeStilContainer->isVisibleTo(&d), item.index == 0);
            EXPECT_EQ(d.GCodeStilCombo->count(), 3);
            EXPECT_EQ(d.GCodeStilCombo->currentIndex(), 0) << "the style is not stored";
            ASSERT_EQ(d.Grid->rowCount(), 3);
            ASSERT_EQ(d.Grid->columnCount(), 8);
            EXPECT_EQ(d.Grid->horizontalHeaderItem(2)->text(),
                      QString::fromUtf8("Sicherheitsh\xC3\xB6"
                                        "he"))
                << "the header without its alignment character";
            EXPECT_EQ(cell(d, 0, 0), "T2582");
            EXPECT_EQ(cell(d, 2, 1), "3");
            EXPECT_EQ(rowValues(d, 0).join(','), "20,2,-0.5,50,700,9000");
            EXPECT_EQ(rowValues(d, 1).join(','), "30,1,-1,100,630,5000");
            EXPECT_EQ(rowValues(d, 2).join(','), "30,1,-1,100,630,5000");
            EXPECT_EQ(d.Grid->currentRow(), 2);
            EXPECT_EQ(d.Grid->currentColumn(), 1) << "the number cell of the last row";
            EXPECT_FALSE(d.Grid->item(0, 0)->flags() & Qt::ItemIsSelectable);
            d.cmd_OK->click();
        };
        window->mnu_export_Click(item.index);
        ASSERT_TRUE(shown) << item.index;
        // OK writes back the values the grid showed, so the five-part entry is replaced by a
        // complete one in the first pass and read as a normal entry in the next two.
        EXPECT_EQ(m_Registry::INIGet("Export", "GCodeOut2"), "30,1,-1,100,630,5000");
        ASSERT_FALSE(filters.empty());
        EXPECT_EQ(filters.back(), item.filter);
        EXPECT_EQ(titles.back(), "T491");
        EXPECT_EQ(proposed.back(), "Pens");
        const std::string text = fileText(target);
        EXPECT_NE(text.find(item.head), std::string::npos) << text;
        ASSERT_EQ(boxes.shown().size(), 1u) << "the offer alone";
        EXPECT_EQ(boxes.shown()[0].text, "T854");
        EXPECT_EQ(m_Files::DocCount, before + (item.index == 1 ? 1 : 0));
        if (item.index == 1) {
            EXPECT_EQ(m_Files::ActiveDocument()->Editor().Language(), "heidenhain");
            EXPECT_GT(m_Files::ActiveDocument()->ED_Count, 0);
            // Answering yes made the new program the active document, and the export works on the
            // active one. The drawing is opened again so that the ISEL pass starts from a drawing.
            ASSERT_NE(open("Pens.plt", threePens), nullptr);
        }
    }
    EXPECT_EQ(m_Registry::INIGet("Export", "GCodeOut3"), "30,1,-1,100,630,5000");
}

// All edits happen in one dialog, and the three stored entries at the end show what each key did.
// The save dialog is cancelled throughout, since the values are stored before it is asked.
TEST_F(DrawingExport, keysEditTheCellsAndOkTakesTheOpenEditor)
{
    ASSERT_NE(open("pens.plt", threePens), nullptr);
    target.clear();
    f_Export_FromHPGL::showModal = [&](f_Export_FromHPGL &d) {
        // The edit box can only report isVisible() while its dialog is on screen, so this hook
        // shows the dialog before it sends keys.
        d.show();
        QApplication::setActiveWindow(&d);
        // Typing right after the load starts no edit: the current cell is a number cell.
        QTest::keyClicks(d.Grid, "7");
        EXPECT_FALSE(d.txt_GridEdit->isVisible());
        // Enter edits the cell's text; "," typed in the box is a point; Enter takes it
        // and the dialog stays open.
        select(d, 0, 2);
        QTest::keyClick(d.Grid, Qt::Key_Return);
        ASSERT_TRUE(d.txt_GridEdit->isVisible());
        EXPECT_EQ(d.txt_GridEdit->text(), "30");
        // The box opened on "30" with the typing position behind it, so ",5" makes "30.5". A digit
        // typed on the grid itself replaces the text instead, as the 99 below does.
        QTest::keyClicks(d.txt_GridEdit, ",5");
        QTest::keyClick(d.txt_GridEdit, Qt::Key_Return);
        EXPECT_FALSE(d.txt_GridEdit->isVisible());
        EXPECT_EQ(cell(d, 0, 2), "30.5");
        EXPECT_TRUE(d.isVisible()) << "Enter in the box is not the default button";
        // Esc in the box discards and keeps the dialog.
        select(d, 0, 3);
        QTest::keyClicks(d.Grid, "99");
        EXPECT_EQ(d.txt_GridEdit->text(), "99") << "the first key replaces the text";
        QTest::keyClick(d.txt_GridEdit, Qt::Key_Escape);
        EXPECT_EQ(cell(d, 0, 3), "1");
        EXPECT_TRUE(d.isVisible()) << "Esc in the box is not Cancel";
        // Down takes the text and moves; on the last row it stays.
        select(d, 1, 4);
        QTest::keyClicks(d.Grid, "-2");
        QTest::keyClick(d.txt_GridEdit, Qt::Key_Down);
        EXPECT_EQ(cell(d, 1, 4), "-2");
        EXPECT_EQ(d.Grid->currentRow(), 2);
        // Backspace opens the box and keeps the text: the cell holds -1, End goes behind it and 0
        // makes -10. Had it deleted a character, the result would be -0.
        QTest::keyClick(d.Grid, Qt::Key_Backspace);
        QTest::keyClick(d.txt_GridEdit, Qt::Key_End);
        QTest::keyClicks(d.txt_GridEdit, "0");
        QTest::keyClick(d.txt_GridEdit, Qt::Key_Down);
        EXPECT_EQ(cell(d, 2, 4), "-10");
        EXPECT_EQ(d.Grid->currentRow(), 2) << "Down on the last row stays";
        // Up on the first data row stays too.
        select(d, 0, 5);
        // Space opens the box without typing a blank. Up then takes the unchanged text, which is
        // why the fourth value of GCodeOut1 is still 100 at the end.
        QTest::keyClick(d.Grid, Qt::Key_Space);
        QTest::keyClick(d.txt_GridEdit, Qt::Key_Up);
        EXPECT_EQ(d.Grid->currentRow(), 0);
        // A click on a name cell is refused; a double-click on a value cell edits its text.
        const QRect name = d.Grid->visualItemRect(d.Grid->item(1, 0));
        // visualItemRect() answers in viewport coordinates, so the mouse events go to the viewport
        // and not to the grid, whose headers would shift them.
        QTest::mouseClick(d.Grid->viewport(), Qt::LeftButton, {}, name.center());
        EXPECT_EQ(d.Grid->currentRow(), 0);
        const QRect feed = d.Grid->visualItemRect(d.Grid->item(1, 6));
        QTest::mouseDClick(d.Grid->viewport(), Qt::LeftButton, {}, feed.center());
        ASSERT_TRUE(d.txt_GridEdit->isVisible());
        EXPECT_EQ(d.txt_GridEdit->text(), "630");
        EXPECT_EQ(d.txt_GridEdit->geometry(), feed) << "the box lies over the cell";
        QTest::keyClick(d.txt_GridEdit, Qt::Key_Escape);
        // ",5" typed into a cell and OK at once.
        select(d, 2, 7);
        QTest::keyClicks(d.Grid, ",5");
        ASSERT_TRUE(d.txt_GridEdit->isVisible());
        // click() does not move the focus, so the box is still open with its text when OK runs. OK
        // has to take that text into the cell before storing, and it ends up as 0.5.
        d.cmd_OK->click();
    };
    window->mnu_export_Click(1);
    // Row 1 has the 30.5 but not the discarded 99, row 2 the -2 taken by Down, row 3 the -10 and
    // the 0.5.
    EXPECT_EQ(m_Registry::INIGet("Export", "GCodeOut1"), "30.5,1,-1,100,630,5000");
    EXPECT_EQ(m_Registry::INIGet("Export", "GCodeOut2"), "30,1,-2,100,630,5000");
    EXPECT_EQ(m_Registry::INIGet("Export", "GCodeOut3"), "30,1,-10,100,630,0.5");
    EXPECT_EQ(proposed.size(), 1u);
    EXPECT_TRUE(boxes.shown().empty()) << "a cancelled save dialog asks nothing";
}

// Hidden layers get no grid row, so grid rows and layer numbers drift apart. The entries follow
// the layer number: the only row left here is layer 2 and reads GCodeOut2.
TEST_F(DrawingExport, hiddenLayersKeepTheirEntriesAndAllHiddenWriteTheFrame)
{
    f_DOC *doc = open("pens.plt", threePens);
    ASSERT_NE(doc, nullptr);
    m_Registry::INIPut("Export", "GCodeOut2", "a,b,c,d,e,f");
    doc->LayerListe[1].Visible = 0;
    doc->LayerListe[3].Visible = 0;
    target = dir + "one.nc";
    boxes.answer(no);
    f_Export_FromHPGL::showModal = [&](f_Export_FromHPGL &d) {
        ASSERT_EQ(d.Grid->rowCount(), 1);
        EXPECT_EQ(cell(d, 0, 0), "T2585");
        EXPECT_EQ(rowValues(d, 0).join(','), "a,b,c,d,e,f") << "six parts show as stored";
        // The chosen style decides the filter of the save dialog, so index 2 leads to *.dinc
        // below. Index 0 gave *.nc in the first test.
        d.GCodeStilCombo->setCurrentIndex(2);
        d.cmd_OK->click();
    };
    window->mnu_export_Click(0);
    EXPECT_EQ(filters.back(), "T146 (*.dinc)|*.dinc|");
    // Layers 1 and 3 were not in the grid, so OK must not write their entries, not even with the
    // built-in values.
    EXPECT_EQ(m_Registry::INIGet("Export", "GCodeOut1"), "");
    EXPECT_EQ(m_Registry::INIGet("Export", "GCodeOut3"), "");
    // Letters as values read as 0.
    EXPECT_NE(fileText(target).find("T2 (T2585)\r\nS0\r\nG00 Z0\r\n"), std::string::npos);

    doc->LayerListe[2].Visible = 0;
    target = dir + "frame.ncp";
    boxes.clear();
    boxes.answer(no);
    const std::string before = fileText(m_App::AppEnv.IniFile);
    f_Export_FromHPGL::showModal = [&](f_Export_FromHPGL &d) {
        EXPECT_EQ(d.Grid->rowCount(), 0);
        // An empty grid has no current cell, so a typed digit must find nothing to edit and must
        // not fail.
        QTest::keyClicks(d.Grid, "5");
        d.cmd_OK->click();
    };
    window->mnu_export_Click(2);
    EXPECT_EQ(m_Registry::INIGet("Export", "GCodeOut2"), "a,b,c,d,e,f");
    EXPECT_EQ(fileText(target), "IMF_PBL1\r\nN0 SPINDLE OFF\r\nN1 PROGEND\r\n");
    (void)before;
}

TEST_F(DrawingExport, cancelStoresNothingAndAMalformedHeaderTextGivesTheBuiltInColumns)
{
    ASSERT_NE(open("pens.plt", threePens), nullptr);
    // Two parts are too few for a header text, so the whole text is dropped and the eight built-in
    // columns appear, with "Speed" as the last.
    m_App::LangStr[721] = "<Only|^Two";
    f_Export_FromHPGL::showModal = [&](f_Export_FromHPGL &d) {
        ASSERT_EQ(d.Grid->columnCount(), 8);
        EXPECT_EQ(d.Grid->horizontalHeaderItem(7)->text(), "Speed");
        select(d, 0, 2);
        // The edit is still open when Cancel is clicked. Cancel must drop it, unlike OK, which
        // takes an open box.
        QTest::keyClicks(d.Grid, "12");
        d.cmd_Cancel->click();
    };
    window->mnu_export_Click(0);
    EXPECT_EQ(m_Registry::INIGet("Export", "GCodeOut1"), "");
    EXPECT_TRUE(filters.empty());
    EXPECT_EQ(f_Export_FromHPGL::Columns(std::string(11, '|')).size(), 8u)
        << "twelve parts are too many";
    const auto columns = f_Export_FromHPGL::Columns(">A|^B|<C");
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].header, "A");
    // The mask leaves out the vertical part of the alignment, so only the direction given by the
    // leading character is compared.
    EXPECT_EQ(columns[0].alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(columns[1].alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(columns[2].alignment & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

TEST_F(DrawingExport, aFailedWriteIsReportedOnceNamingTheConverterWithoutTheOffer)
{
    ASSERT_NE(open("pens.plt", threePens), nullptr);
    // Indexed by menu item. The error text has to name the converter that ran, which shows that
    // each item reached its own one.
    const char *members[] = {"f_DOC.ExportGCodeAusHPGL", "f_DOC.ExportHeidenHain",
                             "f_DOC.ExportISEL"};
    for (int item : {0, 1, 2}) {
        // The folder missing was never created, so the file cannot be opened for writing. No
        // answer is queued, because the error must be the only box.
        target = dir + "missing/out";
        boxes.clear();
        f_Export_FromHPGL::showModal = [&](f_Export_FromHPGL &d) { d.cmd_OK->click(); };
        window->mnu_export_Click(item);
        ASSERT_EQ(boxes.shown().size(), 1u) << item;
        EXPECT_NE(boxes.shown()[0].text.find(members[item]), std::string::npos)
            << boxes.shown()[0].text;
        EXPECT_NE(boxes.shown()[0].text.find(target), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

TEST_F(DrawingExport, theShownWindowIsDrivenByKeys)
{
    ASSERT_NE(open("keys.plt", threePens), nullptr);
    target = dir + "keys.nc";
    boxes.answer(no);
    bool driven = false;
    // No showModal hook is set, so the dialog runs its own modal loop and mnu_export_Click blocks.
    // The timer is started before that call and fires inside the loop, where activeModalWidget()
    // finds the dialog.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<f_Export_FromHPGL *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->isVisible());
        d->activateWindow();
        d->Grid->setFocus();

        // Up twice from the last row's number cell, then right to the clearance cell.
        QTest::keyClick(d->Grid, Qt::Key_Up);
        QTest::keyClick(d->Grid, Qt::Key_Up);
        QTest::keyClick(d->Grid, Qt::Key_Right);
        QTest::keyClicks(d->Grid, "45");
        QTest::keyClick(d->txt_GridEdit, Qt::Key_Return);
        // Records that Return in the edit box left the dialog open. It stays false if an ASSERT
        // above ended the lambda early.
        driven = d->isVisible();
        // Enter on the number cell is the default button.
        QTest::keyClick(d->Grid, Qt::Key_Left);
        QTest::keyClick(d->Grid, Qt::Key_Return);
    });
    window->mnu_export_Click(0);
    EXPECT_TRUE(driven);
    EXPECT_EQ(m_Registry::INIGet("Export", "GCodeOut1"), "45,1,-1,100,630,5000");
    // The 45 typed for the first layer arrives in the file as its clearance height, so the
    // dialog's values are used for the conversion and not only stored.
    EXPECT_NE(fileText(target).find("G00 Z45\r\n"), std::string::npos);
}

} // namespace
