/*
 * Drives the main window's command dispatcher by key, with fake documents in its MDI area, and
 * checks what each command does to them. A key goes into Mnu_Distribute; the effects come out as
 * entries in the shared log, calls of replaceable command targets, message boxes caught by a
 * script, and a change in the window's refresh counter. The fixture resets the program's global
 * state and writes a small INI file before it loads the window, because the commands read both.
 */
#include "mainwindow/CommandTargets.h"
#include "mainwindow/MF.h"
#include "mainwindow/f_Link.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "document/m_Files_Open.h"

#include "platform/MessageBox.h"

#include "DocumentFakes.h"
#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTimer>

#include <fstream>
#include <string>
#include <vector>

using m_App::AppEnv;

namespace {

using namespace cmdtest;

// Builds a fresh main window for each test. The log and the box script are members, so they still
// exist when TearDown deletes the window together with its documents.
class Commands : public testing::Test
{
protected:
    void SetUp() override
    {
        AppEnv = {};
        AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
        AppEnv.RegKey = "Software\\KERVO\\QUARN";
        // The dina section gives a tool word of its own and hpgl an empty feed word; dinb has no
        // section. The NC word search test relies on these three cases.
        std::ofstream(AppEnv.IniFile, std::ios::binary | std::ios::trunc)
            << "[GUI]\r\nDoWhatsNew=0\r\n[Window]\r\nNoStartUpNewDoc=1\r\n[dina]\r\nNCToolChange="
               "M6 T\r\n[hpgl]\r\nNCFeed=\r\n";
        m_App::LangStr.fill({});
        // The three texts of the document limit, from which the refusal message and its title are
        // put together.
        m_App::LangStr[99] = "No more than";
        m_App::LangStr[100] = "documents can be open.";
        m_App::LangStr[101] = "Too many documents";
        m_App::LangStr[2990] = "not available.";
        m_Files::RecordedOpens.clear();
        mf::ProgramOptions = {};
        mf::commandTargets() = {};
        mf::AnimationStop = false;
        // A marker that differs from the 0 and 1 set by receiving and sending, so a test can tell
        // that the direction was left alone.
        mf::TransferDirection = 7;
        f_Link::load(nullptr);
        window = MF::load();
        ASSERT_NE(window, nullptr);
        // Drops boxes shown while loading, so that tests count only their own.
        boxes.clear();
    }
    void TearDown() override
    {
        delete MF::instance();
        f_Link::unload();
        // Deferred deletions need an event loop, which does not run here; sending them by hand
        // keeps closed windows from lasting into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mf::commandTargets() = {};
    }
    FakeDocument *addDocument(int fnum = 1)
    {
        auto *document = new FakeDocument(log, fnum);
        QMdiSubWindow *sub = window->mdi->addSubWindow(document);
        // Without this attribute a closed sub window would only be hidden and would still be
        // counted.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        // The commands work on the active sub window, so the document added last is the one they
        // reach.
        window->mdi->setActiveSubWindow(sub);
        return document;
    }
    int documentWindows() const
    {
        // Closing only schedules the deletion, so pending ones are carried out before the list is
        // counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(window->mdi->subWindowList().size());
    }
    // One distributed command: the calls it made and the refreshes it asked for.
    int refreshesOf(const std::string &key)
    {
        // The counter runs on through the test, hence the difference and not the bare value.
        const int before = window->refreshCount();
        window->Mnu_Distribute(key);
        return window->refreshCount() - before;
    }

    MF *window = nullptr;
    Log log;
    platform::msgbox::Script boxes;
};

TEST_F(Commands, eachKeyReachesItsActionOnTheActiveDocument)
{
    struct Row
    {
        const char *key;
        Log calls;
        int refreshes;
    };
    // The expected calls are an exact list: extra, missing or reordered entries fail. The keys
    // "SelectLine" and "VONOBEN" are spelled with capitals on purpose, as the dispatcher ignores
    // case but passes the key on unchanged to the refresh.
    const Row rows[] = {
        {"selectall", {"ExecuteCmd 137"}, 1},
        {"SelectLine", {"ExecuteCmd 136"}, 1},
        {"findnext", {"ExecuteCmd 176"}, 1},
        {"findprev", {"ExecuteCmd 174"}, 1},
        {"bookmark", {"ExecuteCmd 204"}, 1},
        {"bookmarknext", {"ExecuteCmd 206"}, 1},
        {"bookmarkprev", {"ExecuteCmd 205"}, 1},
        {"bookmarkkill", {"ExecuteCmd 207"}, 1},
        {"editor_kleinzugross", {"ExecuteCmd 147"}, 0},
        {"editor_grosszuklein", {"ExecuteCmd 125"}, 0},
        {"delete", {"SetSelText"}, 1},
        {"print", {"PrintContents"}, 0},
        {"select", {"Mode 0"}, 1},
        {"zoompan", {"Mode 1"}, 1},
        {"zoomorbit", {"Mode 2"}, 1},
        {"zoomplusminus", {"Mode 3"}, 1},
        {"zoomalles", {"SetZoom 1"}, 1},
        {"perspektive", {"SetView 0"}, 1},
        {"vonvorne", {"SetView 1"}, 1},
        {"vonhinten", {"SetView 2"}, 1},
        {"vonlinks", {"SetView 3"}, 1},
        {"vonrechts", {"SetView 4"}, 1},
        {"VONOBEN", {"SetView 5"}, 1},
        {"vonunten", {"SetView 6"}, 1},
        {"wksonoff", {"ShowAxis off", "Refresh"}, 1},
        {"fastfeedonoff", {"ShowFastFeed off", "FastFeedOnOff"}, 1},
        {"aktualisieren", {"GrafikMachen MF.Mnu_Distribute"}, 1},
        {"animgo", {"Animation, stop flag off"}, 0},
        {"layer", {"f_Layer"}, 0},
        {"geoinfo_copy", {"GeoInfo_Copy"}, 0},
        {"geoinfo_hide", {"GeoInfo_Hide yes"}, 0},
        {"geoinfo_show", {"GeoInfo_Hide no"}, 0},
        {"searchz", {"FindText Z-", "ExecuteCmd 236", "ExecuteCmd 231", "ExecuteCmd 176"}, 0},
    };
    FakeDocument *document = addDocument();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        log.clear();
        // Set before each row so that "animgo" has something to clear: its entry reads "stop flag
        // off" only if the flag was reset before the animation was called.
        mf::AnimationStop = true;
        EXPECT_EQ(refreshesOf(row.key), row.refreshes);
        EXPECT_EQ(log, row.calls);
        if (row.refreshes > 0) {
            EXPECT_EQ(window->refreshCaller(), std::string("MF.Mnu_Distribute|") + row.key)
                << "the key as it was passed";
        }
        // The on/off commands flip these two. Restoring them makes each row start from "on",
        // whatever the order of the table.
        document->view.axis = true;
        document->fastFeed = true;
    }
    // The fallback in the message is needed because the first box may be read only if there is
    // one.
    EXPECT_TRUE(boxes.shown().empty()) << (boxes.shown().empty() ? "" : boxes.shown()[0].text);
}

TEST_F(Commands, editorActionsRunOnlyWhileTheEditorCan)
{
    FakeDocument *document = addDocument();
    const std::pair<const char *, const char *> actions[] = {
        {"undo", "Undo"}, {"redo", "Redo"}, {"cut", "Cut"}, {"copy", "Copy"}, {"paste", "Paste"}};
    for (const auto &[key, call] : actions) {
        SCOPED_TRACE(key);
        // The same key runs twice: with the editor refusing, there must be neither a call nor a
        // refresh, and with it willing, exactly one of each.
        document->editor.can = false;
        log.clear();
        EXPECT_EQ(refreshesOf(key), 0) << "nothing to do: no refresh";
        EXPECT_TRUE(log.empty());
        document->editor.can = true;
        EXPECT_EQ(refreshesOf(key), 1);
        EXPECT_EQ(log, Log{call});
    }
}

TEST_F(Commands, theNCWordSearchTakesTheWordOfTheDialectSection)
{
    struct Row
    {
        const char *key;
        const char *language;
        const char *word;
    };
    const Row rows[] = {
        {"searcht", "dina", "M6 T"}, // the section's own word
        {"searcht", "dinb", "T"},    // a dialect without a section
        {"searchf", "hpgl", "F"},    // an empty value
        {"searchs", "", "S"},        // plain text
        {"searchz", "dina", "Z-"},   // fixed, whatever the section says
    };
    FakeDocument *document = addDocument();
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.key) + " in " + row.language);
        // Set directly on the field, so no SetLanguage entry is made; the word then has to follow
        // from the language alone.
        document->editor.language = row.language;
        log.clear();
        window->Mnu_Distribute(row.key);
        EXPECT_EQ(log, (Log{std::string("FindText ") + row.word, "ExecuteCmd 236", "ExecuteCmd 231",
                            "ExecuteCmd 176"}))
            << "match case on and patterns off before the search";
    }
}

TEST_F(Commands, keysAreComparedExactlyAfterLowerCasing)
{
    int opens = 0;
    mf::commandTargets().doOpenDialog = [&] { ++opens; };
    for (const char *key : {"open", "OPEN", "Open"})
        window->Mnu_Distribute(key);
    EXPECT_EQ(opens, 3);

    // Shows a box only to learn the application title, so the test need not spell it out. SetUp
    // emptied the list, which makes this box number 0.
    m_CCR_Common::MsgBoxW("probe");
    const std::string appTitle = boxes.shown().at(0).title;
    // Keys are not trimmed: "open " with a trailing blank is unknown although "open" works, and
    // "zoom alles" is not "zoomalles". The empty key is reported like the others.
    const char *unknown[] = {"open ", "xyz", "", "zoom alles"};
    for (const char *key : unknown) {
        SCOPED_TRACE(key);
        boxes.clear();
        EXPECT_EQ(refreshesOf(key), 0);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, std::string(key) + ": Keine Funktion?!");
        EXPECT_EQ(boxes.shown()[0].flags, 0) << "OK only";
        EXPECT_EQ(boxes.shown()[0].title, appTitle) << "the application title";
    }
    EXPECT_EQ(opens, 3);
}

TEST_F(Commands, commandsWithoutADocumentAreSkippedOrReported)
{
    int saves = 0;
    int transfers = 0;
    mf::commandTargets().doSave = [&](int) { ++saves; };
    mf::commandTargets().SerialTransfer = [&](const std::string *) { ++transfers; };

    EXPECT_EQ(refreshesOf("animgo"), 0);
    EXPECT_FALSE(mf::AnimationStop) << "left as it was";
    // Stopping needs no document, whereas starting the animation without one must leave the flag
    // as it was.
    window->Mnu_Distribute("animstop");
    EXPECT_TRUE(mf::AnimationStop);
    window->Mnu_Distribute("upload");
    EXPECT_EQ(transfers, 0);
    EXPECT_EQ(mf::TransferDirection, 7);
    EXPECT_EQ(refreshesOf("save"), 0) << "no tab";
    EXPECT_EQ(saves, 0);
    // The refresh is asked for even though there is no document whose drawing could be rebuilt.
    EXPECT_EQ(refreshesOf("aktualisieren"), 1) << "only the refresh";
    EXPECT_TRUE(boxes.shown().empty());

    // A command that needs the document finds none: it ends as its disabled item would,
    // without an error box and without a refresh.
    for (const char *key : {"selectall", "undo", "perspektive", "zoomalles", "close", "prop"})
        EXPECT_EQ(refreshesOf(key), 0) << key;
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text;
}

TEST_F(Commands, saveWorksOnTheActiveDocumentWhileATabIsThere)
{
    std::vector<int> saved;
    mf::commandTargets().doSave = [&](int fnum) { saved.push_back(fnum); };
    addDocument(4);
    // The fixture adds no tab by itself, and without one "save" does nothing. The number 4 then
    // shows that the document's own number is passed, not its position.
    window->tb->addTab(QStringLiteral("doc"));
    EXPECT_EQ(refreshesOf("save"), 1);
    EXPECT_EQ(saved, std::vector<int>{4});
}

TEST_F(Commands, receivingIsRefusedWithTwentyDocumentsOpen)
{
    std::vector<std::string> transfers;
    mf::commandTargets().SerialTransfer = [&](const std::string *text) {
        // Records the direction as it is when the transfer is called, so it must have been set
        // before. A null text, as when receiving, is written as "-".
        transfers.push_back(std::to_string(mf::TransferDirection) + ":" + (text ? *text : "-"));
    };
    for (int i = 1; i <= 19; ++i)
        addDocument(i);
    window->Mnu_Distribute("download");
    EXPECT_EQ(transfers, std::vector<std::string>{"0:-"}) << "19 open: receive";
    EXPECT_TRUE(boxes.shown().empty());

    // The twentieth document reaches the limit: with 19 open receiving still works, with 20 it is
    // refused before the direction or the transfer is touched.
    addDocument(20);
    mf::TransferDirection = 7;
    window->Mnu_Distribute("download");
    EXPECT_EQ(transfers.size(), 1u);
    EXPECT_EQ(mf::TransferDirection, 7) << "left as it was";
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "No more than 20 documents can be open.");
    EXPECT_EQ(boxes.shown()[0].flags, 64);
    EXPECT_EQ(boxes.shown()[0].title, "Too many documents");

    // The limit concerns only receiving, since sending opens no further document.
    window->Mnu_Distribute("upload");
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_EQ(transfers[1], "1:G0 X1\r\nT2\r\n") << "the active document's whole text, to send";
}

TEST_F(Commands, closeAllKeepsARefusedDocumentAndTheTemplate)
{
    addDocument(0)->hide(); // the hidden template document
    addDocument(1);
    // Of the four documents, 1 and 3 close. Number 2 refuses and must not keep 3 from being closed
    // after it.
    addDocument(2)->refuseClose = true;
    addDocument(3);
    window->Mnu_Distribute("closeall");
    ASSERT_EQ(documentWindows(), 2);
    std::vector<int> left;
    for (QMdiSubWindow *sub : window->mdi->subWindowList())
        left.push_back(dynamic_cast<FakeDocument *>(sub->widget())->FNum());
    // The area lists its windows in order of creation by default, so the numbers need no sorting.
    EXPECT_EQ(left, (std::vector<int>{0, 2}));
    // Two windows remain, but the count leaves out the hidden template.
    EXPECT_EQ(window->DocCount(), 1);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Commands, theBoundingBoxTakesTheColourOppositeTheBackground)
{
    FakeDocument *document = addDocument();
    struct Row
    {
        std::uint32_t back;
        std::uint32_t box;
    };
    // The expected colour is 0xFFFFFF minus the background, byte by byte: 0x102030 gives 0xEF,
    // 0xDF and 0xCF, that is 0xEFDFCF.
    for (const Row row : {Row{0xFFFFFF, 0}, Row{0, 0xFFFFFF}, Row{0x102030, 0xEFDFCF}}) {
        document->view.back = row.back;
        document->view.bounds = false;
        window->Mnu_Distribute("boundingboxonoff");
        EXPECT_TRUE(document->view.bounds);
        EXPECT_TRUE(document->view.boundsInteractive);
        EXPECT_EQ(document->view.boundsColor, row.box);
        // The command reads the current state and inverts it, so the same key switches the box on
        // and off again.
        window->Mnu_Distribute("boundingboxonoff");
        EXPECT_FALSE(document->view.bounds) << "the next call turns it off";
        EXPECT_FALSE(document->view.boundsInteractive);
    }
}

TEST_F(Commands, dateAndTimeReplaceTheSelectionAndPlaceTheCaret)
{
    FakeDocument *document = addDocument();
    EXPECT_EQ(refreshesOf("timedate"), 1);
    EXPECT_EQ(log, (Log{"SetSelText", "GetSel", "SetCaretPos 3 7"}));
    EXPECT_NE(document->editor.inserted.find('/'), std::string::npos);
    EXPECT_EQ(document->editor.inserted.find("/ "), std::string::npos) << "no blank after /";
}

TEST_F(Commands, aCommandWhosePartIsMissingSaysSoOnce)
{
    addDocument();
    // Commands whose targets are there now; without them they say so too.
    mf::commandTargets().EditorRenumber = nullptr;
    // Loading the window may have filled these targets, so they are emptied again to bring about
    // the missing case.
    mf::commandTargets().EditorScale = nullptr;
    mf::commandTargets().Settings = nullptr;
    mf::commandTargets().About = nullptr;
    mf::commandTargets().WhatsNew = nullptr;
    const char *keys[] = {"renumber", "options", "about", "ncscale", "tips"};
    for (const char *key : keys) {
        SCOPED_TRACE(key);
        boxes.clear();
        window->Mnu_Distribute(key);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, std::string(key) + ": not available.");
    }
    int finds = 0;
    // The counterpart: once a target is set, the command calls it and refreshes instead of showing
    // a box.
    mf::commandTargets().EditorFind = [&] { ++finds; };
    boxes.clear();
    EXPECT_EQ(refreshesOf("find"), 1);
    EXPECT_EQ(finds, 1);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Commands, aDeferredCommandWaitsForItsTickAndTheLastRequestWins)
{
    EXPECT_FALSE(window->tmr_Kick->isActive()) << "idle from the start";
    window->Timer_Kick("Recent_MenueUpdate");
    // Replaces the pending name instead of queueing a second one. As the new name is unknown, the
    // tick must pass without any effect.
    window->Timer_Kick("something else");
    EXPECT_TRUE(window->tmr_Kick->isActive());
    EXPECT_EQ(window->tmr_Kick->interval(), 10);
    QElapsedTimer clock;
    clock.start();
    // Events have to be processed for the timer to fire. The limit of 5 seconds turns a timer that
    // does not stop into a failed check below instead of a hanging test.
    while (window->tmr_Kick->isActive() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(window->tmr_Kick->isActive()) << "a tick leaves the timer idle";
    EXPECT_TRUE(boxes.shown().empty()) << "an unknown name does nothing";
}

} // namespace
