// The main window with real document windows (view control replaced by the recording
// fake): the dialect combo, the refresh and the read-only state reach the document.

#include "mainwindow/MF.h"

#include "core/m_App.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/MessageBox.h"
#include "platform/RichTextBox.h"
#include "platform/com/Unknown.h"
#include "platform/editor/CmaxCtl.h"
#include "vktcontract/VektraFake.h"

#include "SealedEnvironment.h"
#include "mainwindow_support.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QTabBar>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Cases that need a document built from a file. window, open() and fakes come from the base
// fixture; boxes lists the message boxes, and the cases that expect silence check that it stayed
// empty.
class RealDocument : public restest::MainWindowTest
{
protected:
    platform::msgbox::Script boxes;
};

TEST_F(RealDocument, theDialectComboSwitchesTheEditorLanguageAndReadsAgain)
{
    f_DOC *doc = open("part.nc", "G0 X0 Y0\r\nG1 X10 Y0 F100\r\n");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Editor().Language(), "dina");
    // Opening the file has drawn it already, so the later count is compared with this one and not
    // with zero.
    const std::size_t drawsBefore = fakes.back()->count("ClearAll");
    window->cbo_Style->setCurrentIndex(3); // dina, dinb, dinc, heidenhain, ...
    // Changing the index by code does not emit the combo's activated signal, so the handler is
    // called here. Index 3 counts from 0 and is the fourth dialect.
    window->cbo_Style_Click();
    EXPECT_EQ(doc->Editor().Language(), "heidenhain");
    EXPECT_GT(fakes.back()->count("ClearAll"), drawsBefore) << "the text is read again";
}

TEST_F(RealDocument, theEditorMarginTakesTheMainWindowsBookmarkImage)
{
    f_DOC *doc = open("part.nc", "G1 X1\r\n");
    ASSERT_NE(doc, nullptr);
    const std::vector<QPixmap> &images = doc->Editor().ImageList();
    ASSERT_EQ(images.size(), window->imgl_Cmax.count());
    ASSERT_FALSE(images.empty());
    EXPECT_FALSE(images.front().isNull()) << "the bundle holds the bookmark icon";
    // QImage compares unequal when the formats differ, so both sides are brought to ARGB32.
    // front() is entry 0: the bookmark must be the first picture of the list, not just one of
    // them.
    EXPECT_EQ(images.front().toImage().convertToFormat(QImage::Format_ARGB32),
              window->imgl_Cmax.picture(window->imgl_Cmax.index("editor_bookmarktoggle_24"))
                  .convertToFormat(QImage::Format_ARGB32));
}

TEST_F(RealDocument, aReadOnlyFileOpensReadOnlyInItsEditor)
{
    // Permission bits do not hold root back, so the file would open writable and the case would
    // prove nothing.
    if (testenv::permissionsBypassed())
        GTEST_SKIP() << "root may write every file";
    const std::string path = testenv::folders().scratch + "/locked.nc";
    std::ofstream(path, std::ios::binary) << "G1 X1\r\n";
    // Written first, locked second. replace leaves nothing but the owner's read bit, which is mode
    // 0400.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    m_Files::doOpen(path);
    QCoreApplication::processEvents();
    f_DOC *doc = m_Files::Docs[m_Files::DocCount];
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->Editor().ReadOnly());
}

} // namespace

namespace {

TEST_F(RealDocument, closingTheLastDocumentDisablesItsCommandsAndNoneReachesIt)
{
    f_DOC *doc = open("last.nc", "G1 X10 Y10\r\n");
    ASSERT_NE(doc, nullptr);
    // Shows that saving was enabled before, so that its disabled state below comes from the
    // closing.
    ASSERT_TRUE(window->toolbarButton(window->tbr_Text, "save")->isEnabled());
    window->mdi->closeAllSubWindows();
    QCoreApplication::processEvents();
    // processEvents leaves deleteLater requests waiting here; closed windows must be gone before
    // the checks that follow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(m_Files::DocCount, 0);

    for (const char *key : {"save", "print", "copy", "find", "bookmark"})
        EXPECT_FALSE(window->toolbarButton(window->tbr_Text, key)->isEnabled()) << key;
    for (const char *key : {"perspektive", "zoomalles", "layer", "animgo"})
        EXPECT_FALSE(window->toolbarButton(window->tbr_Graph, key)->isEnabled()) << key;
    for (const char *name : {"mnu_save", "mnu_saveas", "mnu_print", "mnu_properties"})
        EXPECT_FALSE(window->menuItem(name)->isEnabled()) << name;
    EXPECT_FALSE(window->cbo_Style->isEnabled());

    // Whatever still calls them (a key, a stale menu) ends without a word.
    for (const char *key :
         {"save", "saveas", "print", "prop", "close", "undo", "copy", "find", "perspektive",
          "zoomalles", "layer", "animgo", "aktualisieren", "fastfeedonoff", "bookmark"})
        window->Mnu_Distribute(key);
    // The text after << is built only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text;
}

} // namespace

namespace {

// Status, tab and the shown document after a start with several files, and after the
// user picks another tab.
TEST_F(RealDocument, statusAndTabFollowTheShownDocumentAfterAStartWithSeveralFiles)
{
    // The documents are loaded while the window is hidden and it is shown only afterwards, so they
    // are activated before anything is visible.
    window->hide();
    QCoreApplication::processEvents();
    std::vector<std::string> paths;
    // The files differ in length, so that a status line with the counts of the wrong document can
    // be noticed.
    for (int lines : {2, 5, 9}) {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "G1 X" + std::to_string(i) + "\r\n";
        paths.push_back(testenv::folders().scratch + "/start" + std::to_string(lines) + ".nc");
        std::ofstream(paths.back(), std::ios::binary | std::ios::trunc) << text;
    }
    m_Files::LoadByCommand(paths);
    window->show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(m_Files::DocCount, 3);

    // Tests the status by having the shown document write it anew: if the text changes, the old
    // one was not this document's current state. A failed ASSERT leaves only this lambda, not the
    // case.
    auto expectAgreement = [&] {
        auto *shown = qobject_cast<f_DOC *>(window->ActiveForm());
        ASSERT_NE(shown, nullptr);
        ASSERT_GE(window->tb->currentIndex(), 0);
        EXPECT_EQ(window->tb->tabData(window->tb->currentIndex()).toInt(),
                  shown->property("Tag").toInt())
            << "the highlighted tab is the shown document's";
        const QString status = window->lbl_LineCol->text();
        shown->Cmax_SelChange(&shown->Editor());
        EXPECT_EQ(window->lbl_LineCol->text(), status) << "the status is the shown document's";
    };
    {
        SCOPED_TRACE("after the start");
        expectAgreement();
    }
    // subWindowList() gives the order of creation by default, so this is the window made first.
    window->mdi->setActiveSubWindow(window->mdi->subWindowList().front());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    {
        SCOPED_TRACE("the first one activated");
        expectAgreement();
    }
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace

namespace {

// The caret stays where it is while the text is read again: what is shown of its line
// (the geometry pane, the status counts) is the new reading at once.
TEST_F(RealDocument, whatIsShownOfTheCaretLineFollowsEachNewReading)
{
    f_DOC *doc = open("reread.nc", "G1 X1 Y1\r\nG1 X2 Y2\r\n");
    ASSERT_NE(doc, nullptr);
    auto *geo = doc->findChild<platform::RichTextBox *>("rtf_GeoInfo");
    ASSERT_NE(geo, nullptr);
    doc->Editor().SetCaretPos(1, 0);
    QCoreApplication::processEvents();
    const std::string before = geo->Text();
    ASSERT_NE(before.find('2'), std::string::npos) << before;

    // The second line changes, the caret stays on it, the text is read again.
    platform::CmaxRange line2{};
    line2.StartLineNo = line2.EndLineNo = 1;
    line2.StartColNo = 0;
    line2.EndColNo = 8;
    doc->Editor().SetSel(line2, false);
    doc->Editor().SetSelText("G1 X9 Y9\r\nG1 X5 Y5");
    // Back to the position held before the edit. The line there is now G1 X9 Y9, with G1 X5 Y5 on
    // the line below.
    doc->Editor().SetCaretPos(1, 0);
    QCoreApplication::processEvents();
    const std::string status = window->lbl_LineCol->text().toStdString();
    doc->GrafikMachen("test");
    QCoreApplication::processEvents();
    EXPECT_NE(geo->Text(), before) << "the pane shows the new element of the line";
    EXPECT_NE(geo->Text().find('9'), std::string::npos) << geo->Text();

    // A reload of a longer file: the counts are the new text's.
    const std::string path = doc->Doc_FileFullName();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "G1 X1\r\nG1 X2\r\nG1 X3\r\nG1 X4\r\n";
    std::string error;
    ASSERT_TRUE(doc->Editor().OpenFile(path)) << "reload";
    doc->GrafikMachen("reload");
    QCoreApplication::processEvents();
    // The edited text had 4 lines, counting the empty one after the last break; the new file has
    // four lines of code and that empty one, hence 5. A stale count would show 4.
    EXPECT_NE(window->lbl_LineCol->text().toStdString().find("(5 "), std::string::npos)
        << window->lbl_LineCol->text().toStdString();
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
