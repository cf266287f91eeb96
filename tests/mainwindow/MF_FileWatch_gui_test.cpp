/*
 * Drives the main window's check for open files that were changed or deleted on disk, calling
 * DoFileCheck directly instead of waiting for its timer. Each case starts from reset globals and a
 * fresh window, opens or creates a document, and usually alters its file. It queues an answer,
 * runs one tick through check(), then compares the questions shown with the state of the document.
 * The answer must be queued before the tick, because the question comes up during it.
 */
#include "mainwindow/MF.h"
#include "mainwindow/f_Link.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"

#include "platform/MessageBox.h"
#include "settings/f_Settings.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <fstream>

using m_App::AppEnv;

namespace {

class FileWatch : public testing::Test
{
protected:
    void SetUp() override
    {
        // Opening a file of an extension no dialect lists offers the settings dialog,
        // which closes at once here.
        f_Settings::showModal = [](f_Settings &dialog) { dialog.reject(); };
        // A window deleted by an earlier case leaves its documents counted.
        m_Files::DocCount = 0;
        m_Files::Docs = {};
        AppEnv = {};
        AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
        AppEnv.RegKey = "Software\\KERVO\\QUARN";
        m_App::LangStr.fill({});
        // The titles in 112 and 115 are what questions() filters on, so they must change together
        // with it.
        m_App::LangStr[110] = "is gone.";
        m_App::LangStr[111] = "Keep it open?";
        m_App::LangStr[112] = "File deleted";
        m_App::LangStr[113] = "was changed.";
        m_App::LangStr[114] = "Reload it?";
        m_App::LangStr[115] = "File changed";
        mf::ProgramOptions = {};
        // Must be on disk before MF::load. The plt entry serves the HPGL case, and the last case
        // needs a start without a document to count exactly one.
        std::ofstream(AppEnv.IniFile, std::ios::binary | std::ios::trunc)
            << "[GUI]\r\nDoWhatsNew=0\r\n[Window]\r\nNoStartUpNewDoc=1\r\n[HPGL]\r\nExtensions=plt "
               "hpgl\r\n";
        f_Link::load(nullptr);
        window = MF::load();
        ASSERT_NE(window, nullptr);
        mf::ProgramOptions.RecognizeFileChange = true; // after the load read the options
    }
    void TearDown() override
    {
        // The hook is static and would otherwise outlive this case.
        f_Settings::showModal = nullptr;
        delete MF::instance();
        f_Link::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A document opened from a file of that content; its slot.
    int open(const std::string &name, const std::string &content)
    {
        const std::string path = testenv::folders().data + name;
        std::ofstream(path, std::ios::binary) << content;
        m_Files::doOpen(path);
        // Slots count from 1, which leaves 0 free to mean not opened.
        for (int slot = 1; slot <= m_Files::MaxDocs; ++slot) {
            if (m_Files::Docs[std::size_t(slot)] &&
                m_Files::Docs[std::size_t(slot)]->Doc_FileFullName() == path)
                return slot;
        }
        ADD_FAILURE() << "not opened: " << path;
        return 0;
    }
    // Another program writes the file: new content, a later write time.
    static void rewrite(const std::string &path, const std::string &content)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        namespace fs = std::filesystem;
        // The rewrite follows the opening within moments, so the added seconds keep a coarse file
        // clock from giving both the same time.
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(7));
    }
    f_DOC &doc(int slot) { return *m_Files::Docs[std::size_t(slot)]; }
    // The watch's own questions (the documents may show others in this sealed setting).
    std::vector<platform::msgbox::Shown> questions()
    {
        std::vector<platform::msgbox::Shown> asked;
        for (const auto &box : boxes.shown()) {
            if (box.title == "File changed" || box.title == "File deleted")
                asked.push_back(box);
        }
        return asked;
    }
    void check()
    {
        // Leaves only this tick's boxes for questions(); answers queued beforehand have to survive
        // the clearing.
        boxes.clear();
        window->DoFileCheck();
    }

    // Deleted in TearDown through MF::instance(), not through this pointer.
    MF *window = nullptr;
    platform::msgbox::Script boxes;
};

TEST_F(FileWatch, aChangedFileIsOfferedForReloadOnce)
{
    const int slot = open("a.nc", "G0 X1\r\n");
    const std::string path = doc(slot).Doc_FileFullName();
    EXPECT_TRUE(window->tmr_FileCheck->isActive());
    EXPECT_EQ(window->tmr_FileCheck->interval(), 5000);

    check();
    EXPECT_TRUE(questions().empty()) << "unchanged";

    mf::ProgramOptions.RecognizeFileChange = false;
    rewrite(path, "G0 X2\r\n");
    check();
    EXPECT_TRUE(questions().empty()) << "the option is off";

    // Nothing is written in between: a tick with the option off must not take note of the change,
    // or this one would stay silent.
    mf::ProgramOptions.RecognizeFileChange = true;
    boxes.answer(7);
    check();
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_EQ(questions()[0].text, path + "\r\nwas changed.\r\n\r\nReload it?");
    EXPECT_EQ(questions()[0].flags, 36);
    EXPECT_EQ(doc(slot).Text(), "G0 X1\r\n") << "No keeps the text";
    check();
    EXPECT_TRUE(questions().empty()) << "the same change is not asked about again";

    rewrite(path, "G0 X3\r\n");
    // Marked as edited first, so that the later check on Changed() proves the reload clears the
    // mark.
    doc(slot).SetChanged(true);
    boxes.answer(6);
    check();
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_EQ(doc(slot).Text(), "G0 X3\r\n") << "Yes shows the new text";
    EXPECT_FALSE(doc(slot).Changed());
    check();
    EXPECT_TRUE(questions().empty());
    EXPECT_TRUE(window->tmr_FileCheck->isActive()) << "the watch runs on";
}

TEST_F(FileWatch, aReloadConvertsAsOpeningDoes)
{
    const int slot = open("b.plt", "IN;PU0,0;\r\n");
    // The new content has no line ends, so the two lines expected below can only come from the
    // conversion.
    rewrite(doc(slot).Doc_FileFullName(), "PU0,0;PD10,10;");
    boxes.answer(6);
    check();
    EXPECT_EQ(doc(slot).Text(), "PU0,0;\r\nPD10,10;\r\n") << "one HPGL command per line";
}

TEST_F(FileWatch, aVanishedFileIsOfferedForClosing)
{
    const int kept = open("c.nc", "G0\r\n");
    const int closed = open("d.nc", "G1\r\n");
    std::filesystem::remove(doc(kept).Doc_FileFullName());
    std::filesystem::remove(doc(closed).Doc_FileFullName());

    // Here 6 keeps the document and 7 closes it. Both files are already gone, so the first tick
    // asks about c.nc and the second, passing over it, reaches d.nc.
    boxes.answer(6);
    check();
    ASSERT_EQ(questions().size(), 1u) << "one vanished file per tick";
    EXPECT_EQ(questions()[0].text,
              doc(kept).Doc_FileFullName() + "\r\nis gone.\r\n\r\nKeep it open?");
    EXPECT_EQ(questions()[0].flags, 4);
    EXPECT_EQ(doc(kept).Doc_TimeHigh(), 0) << "kept, and no longer watched";

    boxes.answer(7);
    check();
    ASSERT_EQ(questions().size(), 1u);
    // No event loop runs here, so deferred deletions are delivered by hand before the slot is
    // looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_Files::Docs[std::size_t(closed)], nullptr) << "No closes it";
    ASSERT_NE(m_Files::Docs[std::size_t(kept)], nullptr);
    check();
    EXPECT_TRUE(questions().empty()) << "the kept one is never asked about again";
}

TEST_F(FileWatch, aNeverSavedDocumentIsNotWatched)
{
    m_Files::doNew();
    ASSERT_EQ(m_Files::DocCount, 1);
    // Having no file on disk must not count as a vanished one.
    check();
    EXPECT_TRUE(questions().empty());
}

} // namespace
