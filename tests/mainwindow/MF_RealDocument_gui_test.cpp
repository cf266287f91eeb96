// The main window with real document windows (view control replaced by the recording
// fake): the dialect combo, the refresh and the read-only state reach the document.

#include "mainwindow/MF.h"

#include "core/m_App.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/MessageBox.h"
#include "platform/com/Unknown.h"
#include "platform/editor/CmaxCtl.h"
#include "vktcontract/VektraFake.h"

#include "SealedEnvironment.h"
#include "mainwindow_support.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QMdiArea>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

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
    const std::size_t drawsBefore = fakes.back()->count("ClearAll");
    window->cbo_Style->setCurrentIndex(3); // dina, dinb, dinc, heidenhain, ...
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
    EXPECT_EQ(images.front().toImage().convertToFormat(QImage::Format_ARGB32),
              window->imgl_Cmax.picture(window->imgl_Cmax.index("editor_bookmarktoggle_24"))
                  .convertToFormat(QImage::Format_ARGB32));
}

TEST_F(RealDocument, aReadOnlyFileOpensReadOnlyInItsEditor)
{
    if (testenv::permissionsBypassed())
        GTEST_SKIP() << "root may write every file";
    const std::string path = testenv::folders().scratch + "/locked.nc";
    std::ofstream(path, std::ios::binary) << "G1 X1\r\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    m_Files::doOpen(path);
    QCoreApplication::processEvents();
    f_DOC *doc = m_Files::Docs[m_Files::DocCount];
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->Editor().ReadOnly());
}

} // namespace
