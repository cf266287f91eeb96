/*
 * Checks the tab strip of the main window: a mouse press picks a tab and brings its document to
 * the front, a right press also opens the context menu, and the tab font follows a setting in the
 * INI file. A tab and its document are tied together by a number, kept as the tab's data and as
 * the document's Tag property. Presses go straight to tb_MouseDown with points worked out from the
 * tab rectangles, so no real pointer is involved.
 */
#include "mainwindow/MF.h"
#include "mainwindow/f_Hidden.h"
#include "mainwindow/f_Link.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"

#include "platform/MessageBox.h"

#include "DocumentFakes.h"
#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>

#include <fstream>

using m_App::AppEnv;
using namespace cmdtest;

namespace {

class Tabs : public testing::Test
{
protected:
    void SetUp() override
    {
        AppEnv = {};
        AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
        AppEnv.RegKey = "Software\\KERVO\\QUARN";
        m_App::LangStr.fill({});
        mf::ProgramOptions = {};
        std::ofstream(AppEnv.IniFile, std::ios::binary | std::ios::trunc)
            << "[GUI]\r\nDoWhatsNew=0\r\n[Window]\r\nNoStartUpNewDoc=1\r\n";
        f_Link::load(nullptr);
        window = MF::load();
        ASSERT_NE(window, nullptr);
        // The tags run from 11 to 13, apart from the tab indexes 0 to 2 and the document numbers 1
        // to 3. Code that used an index in place of the tag would find no document.
        for (int tag = 1; tag <= 3; ++tag) {
            auto *document = new FakeDocument(log, tag);
            document->setProperty("Tag", tag + 10);
            documents.push_back(window->mdi->addSubWindow(document));
            documents.back()->show();
            const int tab = window->tb->addTab(QStringLiteral("document %1").arg(tag));
            window->tb->setTabData(tab, tag + 10);
        }
        // The document added last may be the active one by now, so strip and MDI area are both set
        // to the first before a test starts.
        window->mdi->setActiveSubWindow(documents[0]);
        window->tb->setCurrentIndex(0);
    }
    void TearDown() override
    {
        delete MF::instance();
        f_Link::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QPoint inside(int tab) const { return window->tb->tabRect(tab).center(); }

    MF *window = nullptr;
    Log log;
    std::vector<QMdiSubWindow *> documents;
    platform::msgbox::Script boxes;
};

TEST_F(Tabs, aClickOnATabBringsItsDocumentToTheFront)
{
    window->tb_MouseDown(Qt::LeftButton, inside(1));
    EXPECT_EQ(window->tb->currentIndex(), 1);
    EXPECT_EQ(window->mdi->currentSubWindow(), documents[1]);
    EXPECT_FALSE(f_Hidden::instance()->H_mnu_context->isVisible());

    // Right of the last tab, and exactly on the boundary of two tabs: no tab is hit.
    const QRect last = window->tb->tabRect(2);
    const QRect second = window->tb->tabRect(1);
    // The left edge of the second tab already belongs to its QRect, but the hit test leaves the
    // boundary out. A miss must keep both the current tab and the current document.
    for (const QPoint miss : {QPoint(last.right() + 20, last.center().y()),
                              QPoint(second.left(), second.center().y())}) {
        window->tb_MouseDown(Qt::LeftButton, miss);
        EXPECT_EQ(window->tb->currentIndex(), 1);
        EXPECT_EQ(window->mdi->currentSubWindow(), documents[1]);
    }
}

// A right press on a tab activates it as a left press does, so the menu applies to the tab under
// the pointer. Beside the tabs, the menu opens for the document that was active before.
TEST_F(Tabs, aRightClickActivatesAndThenOpensTheTabMenu)
{
    window->tb_MouseDown(Qt::RightButton, inside(2));
    EXPECT_EQ(window->mdi->currentSubWindow(), documents[2]);
    QMenu *menu = f_Hidden::instance()->H_mnu_context;
    EXPECT_TRUE(menu->isVisible());
    menu->hide();

    const QRect last = window->tb->tabRect(2);
    window->tb_MouseDown(Qt::RightButton, QPoint(last.right() + 20, last.center().y()));
    EXPECT_EQ(window->mdi->currentSubWindow(), documents[2]) << "the active one stays";
    EXPECT_TRUE(menu->isVisible()) << "the menu opens all the same";
    menu->hide();
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Tabs, theTabFontFollowsTheSetting)
{
    struct Row
    {
        const char *value;
        int points;
    };
    // Classes 1 to 5 give 6 + 2 * class points, so "4" is 14. A comma is accepted as decimal sign,
    // which makes "4,0" class 4. Anything else, such as "2.5", "6" or text, falls back to 12.
    for (const Row row :
         {Row{"1", 8}, Row{"2", 10}, Row{"3", 12}, Row{"4", 14}, Row{"5", 16}, Row{"2.5", 12},
          Row{"6", 12}, Row{"4,0", 14}, Row{"", 12}, Row{"x", 12}}) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(MF::TabFontSize(row.value), row.points);
    }
    std::ofstream(AppEnv.IniFile, std::ios::binary | std::ios::trunc)
        << "[Graphics]\r\nTabSize=4\r\n";
    // The INI file is read again on this call, so a changed size takes effect without reloading
    // the window.
    window->Init_TabStrip(false);
    EXPECT_EQ(window->tb->font().pointSize(), 14);
    EXPECT_EQ(window->tb->count(), 3) << "the document tabs stay";
    // A missing key differs from an empty value: the missing one acts like "2" and gives 10
    // points, the empty one gives 12.
    std::ofstream(AppEnv.IniFile, std::ios::binary | std::ios::trunc) << "";
    window->Init_TabStrip(false);
    EXPECT_EQ(window->tb->font().pointSize(), 10) << "no key: size class 2";
}

} // namespace
