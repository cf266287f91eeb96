/*
 * Saves options through settings::SaveOptions while a main window and two open documents exist,
 * and checks that the change reaches the captions, the tabs, the editors and both pagers. SetUp
 * clears the global state, writes a small settings file, loads the links and the window and then
 * opens two files; TearDown deletes the window before it unloads the links. The test saves twice
 * from the same controls, first with the path and highlight options on and then off, so both
 * directions are seen on the same live objects.
 */
#include "settings/SettingsOptions.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_Screen.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "mainwindow/MF.h"

#include "core/m_Registry.h"
#include "mainwindow/f_Link.h"
#include "platform/MessageBox.h"
#include "platform/editor/CmaxCtl.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QTabBar>

#include <filesystem>
#include <fstream>

using m_App::AppEnv;

namespace {

// The main window with two documents opened from files and its hidden template.
class SaveToDocuments : public testing::Test
{
protected:
    void SetUp() override
    {
        // These globals outlive a test, so they are cleared first. IniFile has to be set before
        // INIPut below writes to the settings file.
        m_Files::DocCount = 0;
        m_Files::Docs = {};
        AppEnv = {};
        AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
        AppEnv.RegKey = "Software\\KERVO\\QUARN";
        mf::ProgramOptions = {};
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before it is read.
        std::ofstream(AppEnv.IniFile, std::ios::binary | std::ios::trunc)
            << "[Window]\r\nNoStartUpNewDoc=1\r\n[dina]\r\nExtensions=nc\r\n";
        f_Link::load(nullptr);
        m_Registry::INIPut("GUI", "DoWhatsNew", "0"); // no news over the tests
        window = MF::load();
        ASSERT_NE(window, nullptr);
        first = open("first.nc");
        second = open("second.nc");
        ASSERT_TRUE(first && second);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at a failed ASSERT, so either pointer can still be
        // null.
        for (f_DOC *doc : {first, second}) {
            if (doc)
                doc->SetChanged(false);
        }
        delete MF::instance();
        f_Link::unload();
        // Carries out deletions queued with deleteLater, which would otherwise wait for an event
        // loop and leave old widgets for the next search through allWidgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Writes a two-line program, opens it and finds its document by comparing full paths over the
    // slots, which count from 1. Returns null after recording a failure; SetUp then stops.
    f_DOC *open(const std::string &name)
    {
        const std::string path = testenv::folders().data + name;
        std::ofstream(path, std::ios::binary) << "G0 X1\r\nG1 X2\r\n";
        m_Files::doOpen(path);
        for (int slot = 1; slot <= m_Files::MaxDocs; ++slot) {
            f_DOC *doc = m_Files::Docs[std::size_t(slot)];
            if (doc && doc->Doc_FileFullName() == path)
                return doc;
        }
        ADD_FAILURE() << "not opened: " << path;
        return nullptr;
    }
    // The template is recognised by its empty Tag and looked for among all widgets, not in the
    // document slots.
    static f_DOC *templateDocument()
    {
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *doc = qobject_cast<f_DOC *>(widget);
            if (doc && doc->Tag().empty())
                return doc;
        }
        return nullptr;
    }
    // Tabs are matched by the tag in their data, because their text is what the test checks.
    QString tabCaption(const f_DOC &doc) const
    {
        for (int i = 0; i < window->tb->count(); ++i) {
            if (window->tb->tabData(i).toString() == QString::fromStdString(doc.Tag()))
                return window->tb->tabText(i);
        }
        return "(no tab)";
    }
    static QString windowCaption(const f_DOC &doc)
    {
        auto *sub = qobject_cast<QMdiSubWindow *>(doc.parentWidget());
        return sub ? sub->windowTitle() : doc.windowTitle();
    }

    MF *window = nullptr;
    f_DOC *first = nullptr;
    f_DOC *second = nullptr;
    platform::msgbox::Script boxes;
};

} // namespace

TEST_F(SaveToDocuments, captionsFollowThePathOptionsAndAModifiedDocumentKeepsItsMarker)
{
    // The second document gets its star before saving, so rebuilding the captions has to keep it.
    second->SetChanged(true);
    m_Screen::SternchenHinzu(second->FNum());
    f_DOC *hidden = templateDocument();
    ASSERT_NE(hidden, nullptr);

    settings::Controls c;
    settings::LoadOptions(c);
    c.chk_PfadInFenstertitel = 1;
    c.chk_PfadInReiter = 1;
    c.chk_LineNumbering = 1;
    c.chk_YellowLine = 1;
    c.FontCombo1 = "DejaVu Sans Mono";
    c.cbo_FontSize = "15";
    // Set on the live options, not in the controls; saving still has to pass it to the editors.
    mf::ProgramOptions.ShowWhiteSpace = true;
    settings::SaveOptions(c);

    const QString firstPath = QString::fromStdString(first->Doc_FileFullName());
    const QString secondPath = QString::fromStdString(second->Doc_FileFullName());
    EXPECT_EQ(windowCaption(*first), firstPath);
    EXPECT_EQ(tabCaption(*first), firstPath);
    EXPECT_EQ(windowCaption(*second), secondPath + "*");
    EXPECT_EQ(tabCaption(*second), secondPath + "*");
    for (f_DOC *doc : {first, second, hidden}) {
        const platform::CmaxCtl &cmax = doc->Editor();
        const std::string name = doc->Tag().empty() ? "template" : doc->Tag();
        EXPECT_EQ(cmax.FontName(), "DejaVu Sans Mono") << name;
        EXPECT_EQ(cmax.FontSize(), 15) << name;
        EXPECT_TRUE(cmax.LineNumbering()) << name;
        EXPECT_TRUE(cmax.DisplayWhitespace()) << name;
        // With the option on, the highlight sits on the line where the selection starts; -1
        // further down means no highlight.
        EXPECT_EQ(cmax.HighlightedLine(), cmax.GetSel(true).StartLineNo) << name;
    }

    c.chk_PfadInFenstertitel = 0;
    c.chk_PfadInReiter = 0;
    c.chk_YellowLine = 0;
    c.chk_AutoScroll = 0;
    settings::SaveOptions(c);
    EXPECT_EQ(windowCaption(*first), "first.nc");
    EXPECT_EQ(tabCaption(*first), "first.nc");
    EXPECT_EQ(windowCaption(*second), "second.nc*");
    EXPECT_EQ(tabCaption(*second), "second.nc*");
    EXPECT_EQ(first->Editor().HighlightedLine(), -1) << "the highlight goes with the option";
    EXPECT_FALSE(window->pgr_Text->autoScroll());
    EXPECT_FALSE(window->pgr_Graph->autoScroll()) << "both pagers follow the option";
    for (const auto &box : boxes.shown())
        EXPECT_EQ(box.text.find("f_Settings.SaveOptions"), std::string::npos) << box.text;
}
