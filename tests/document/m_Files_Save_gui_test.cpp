// Saving documents: the file on disk is replaced whole or not at all, the modified marker
// follows the outcome, and save-as renames the document.
#include "document_support.h"

#include "SealedEnvironment.h"

#include "document/m_Files_Open.h"

#include "core/ProgramOptions.h"
#include "core/m_CCR_Common.h"
#include "core/m_Registry.h"
#include "platform/editor/CmaxCtl.h"

#include <QMdiSubWindow>
#include <QTabBar>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using namespace doctest;

namespace {

struct Saving : Documents
{
    // Returns the newest document by taking the slot equal to the count. This holds as long as no
    // lower slot has been freed by a close.
    f_DOC *opened(const std::string &name, const std::string &text)
    {
        m_Files::doOpen(writeFile(name, text));
        return doc(m_Files::DocCount);
    }

    std::vector<std::string> dialogs; ///< the proposed file names the save dialog saw
    std::string answer;
    void SetUp() override
    {
        Documents::SetUp();
        // Stands in for the save dialog: it notes folder, name and filter joined by bars and
        // returns answer. While that is empty, the dialog counts as cancelled.
        m_Files::SaveDialog = [this](const std::string &, const std::string &folderShown,
                                     const std::string &fileName, const std::string &filter) {
            dialogs.push_back(folderShown + "|" + fileName + "|" + filter);
            return answer;
        };
    }
};

} // namespace

TEST_F(Saving, aSavedDocumentIsWrittenAsCp1252AndLosesItsMarker)
{
    f_DOC *d = opened("part.nc", "G1 X1\r\n");
    // Goes in at the caret, which is at the start of the text after an open. The two UTF-8 bytes
    // C3 A4 have to become the single byte E4 in the file.
    d->Editor().SetSelText("(\xC3\xA4)"); // a-umlaut, which cp1252 holds
    ASSERT_TRUE(d->Changed());
    EXPECT_EQ(d->windowTitle().toStdString(), "part.nc*");
    EXPECT_TRUE(m_Files::doSave(1));
    EXPECT_EQ(readFile(d->Doc_FileFullName()), "(\xE4)G1 X1\r\n");
    EXPECT_FALSE(d->Changed());
    EXPECT_EQ(d->windowTitle().toStdString(), "part.nc");
    EXPECT_TRUE(dialogs.empty()) << "a document with its own file is saved without asking";
}

TEST_F(Saving, aTextCp1252CannotHoldIsAskedAboutAndCancelKeepsEverything)
{
    f_DOC *d = opened("part.nc", "G1 X1\r\n");
    d->Editor().SetSelText(
        "(\xE2\x82\xAC \xE2\x86\x92)"); // euro sign (held) and an arrow (not held)
    // Cancel has to stop the save before anything is written: the file still has its old text and
    // the document stays modified.
    boxes->answer(m_CCR_Common::vbCancel);
    EXPECT_FALSE(m_Files::doSave(1));
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(boxes->shown()[0].text, "Lossy?");
    EXPECT_EQ(readFile(d->Doc_FileFullName()), "G1 X1\r\n");
    EXPECT_TRUE(d->Changed());

    boxes->answer(m_CCR_Common::vbOK);
    EXPECT_TRUE(m_Files::doSave(1));
    // The euro sign has a place in cp1252, 0x80, and survives; the arrow has none and becomes a
    // question mark once the user agrees.
    EXPECT_EQ(readFile(d->Doc_FileFullName()), "(\x80 ?)G1 X1\r\n");
}

TEST_F(Saving, aFailedWriteKeepsTheOldFileAndTheMarker)
{
    f_DOC *d = opened("part.nc", "G1 X1\r\n");
    // Read before StoreFileTime below, so that the last check looks at the file first opened,
    // whatever path the document has by then.
    const std::string path = d->Doc_FileFullName();
    // The folder goes away under the document: the temporary file cannot be made.
    const std::string gone = folder + "/gone/part.nc";
    std::filesystem::create_directories(folder + "/gone");
    std::filesystem::copy_file(path, gone);
    // The copy still exists while its time is stored for document 1. Its folder is removed only
    // afterwards, so the failure comes from the save itself.
    m_Files::StoreFileTime(gone, 1);
    std::filesystem::remove_all(folder + "/gone");
    d->Editor().SetSelText("X");
    EXPECT_FALSE(m_Files::doSave(1));
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(boxes->shown()[0].title, "Error saving file");
    EXPECT_TRUE(d->Changed());
    EXPECT_EQ(d->windowTitle().toStdString(), "part.nc*");
    EXPECT_EQ(readFile(path), "G1 X1\r\n");
}

TEST_F(Saving, aWritableFileInAReadOnlyFolderOffersSaveAsAndIsNeverWrittenInPlace)
{
    // The test relies on mode 0555 keeping new files out of the folder, which doesn't hold for a
    // process that bypasses permissions.
    if (testenv::permissionsBypassed())
        GTEST_SKIP() << "root may write into any folder";
    const std::string locked = folder + "/locked";
    std::filesystem::create_directories(locked);
    // Written and opened while the folder is still writable; its mode is cut down only after that
    // and given back at the end.
    m_Files::doOpen(writeFile("locked/part.nc", "G1 X1\r\n"));
    f_DOC *d = doc(m_Files::DocCount);
    ASSERT_NE(d, nullptr);
    ::chmod(locked.c_str(), 0555);
    d->Editor().SetSelText("X");

    boxes->answer(m_CCR_Common::vbNo);
    EXPECT_FALSE(m_Files::doSave(1));
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_NE(boxes->shown()[0].text.find(locked), std::string::npos) << "the folder is named";
    EXPECT_TRUE(dialogs.empty()) << "No keeps the document unsaved";
    EXPECT_TRUE(d->Changed());

    // The second attempt starts from the same modified document. Yes leads to the save dialog,
    // whose answer lies outside the locked folder, so the save can succeed.
    boxes->answer(m_CCR_Common::vbYes);
    answer = folder + "/elsewhere.nc";
    EXPECT_TRUE(m_Files::doSave(1));
    EXPECT_EQ(dialogs.size(), 1u) << "Yes opens Save as";
    EXPECT_EQ(readFile(answer), "XG1 X1\r\n");
    EXPECT_EQ(readFile(locked + "/part.nc"), "G1 X1\r\n") << "the file itself is untouched";
    // One entry means that just part.nc is there: neither attempt left a temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked),
                            std::filesystem::directory_iterator()),
              1);
    ::chmod(locked.c_str(), 0755);
}

TEST_F(Saving, saveAsProposesANameAndMovesTheDocumentToTheChosenFile)
{
    m_Files::doNew();
    f_DOC *d = doc(1);
    d->Editor().SetText("O1234/PART:1?\r\nG1 X1\r\n");
    // Selects the 13 characters of the first line. The proposal is taken from the selection, and
    // without / : ? it becomes O1234PART1.
    d->Editor().SetSel({0, 0, 0, 13}, false);
    answer = "";
    EXPECT_FALSE(m_Files::doSave(1)) << "cancelled";
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], "|O1234PART1|All files (*.*)|*.*|") << "at most 16 characters, no / : ?";
    EXPECT_TRUE(d->Changed());

    answer = folder + "/plot.plt";
    // With the selection collapsed there is no text to propose, so the untitled name takes its
    // place.
    d->Editor().SetSel({0, 0, 0, 0}, false);
    EXPECT_TRUE(m_Files::doSave(1));
    EXPECT_EQ(dialogs[1], "|Untitled 1|All files (*.*)|*.*|") << "the untitled name is proposed";
    EXPECT_EQ(readFile(answer), "O1234/PART:1?\r\nG1 X1\r\n");
    EXPECT_EQ(d->Doc_FileFullName(), answer);
    // The new extension also decides the dialect: the plain text document becomes an HPGL one when
    // it is saved as a .plt file.
    EXPECT_EQ(d->Editor().Language(), "hpgl");
    EXPECT_EQ(d->windowTitle().toStdString(), "plot.plt");
    EXPECT_EQ(tabs->tabText(0).toStdString(), "plot.plt");
    EXPECT_FALSE(d->Changed());
    EXPECT_EQ(m_Registry::INIGet("Recent", "0"), answer);
    EXPECT_NE(d->Doc_TimeLow(), 0);

    // answer still names plot.plt, so this saves onto the document's own file. The dialog now
    // starts in that file's folder, with the name shown without its extension.
    d->Editor().SetSelText("PU;");
    EXPECT_TRUE(m_Files::doSaveAs(1));
    EXPECT_EQ(dialogs[2], folder + "/|plot|HPGL (*.plt)|*.plt|All files (*.*)|*.*|")
        << "the dialect entry uses its first extension";
}

TEST_F(Saving, closingAModifiedDocumentClosesOnlyWhenTheChangesAreSafe)
{
    // The expected outcome is a single flag: a document that stays open must also report the close
    // as cancelled, and one that closes must not.
    struct Case
    {
        const char *name;
        int answer;
        std::string saveAs; // the save dialog's answer for the untitled document
        bool closed;
    };
    const Case cases[] = {
        {"Cancel keeps it", m_CCR_Common::vbCancel, "", false},
        {"Yes with a cancelled save keeps it", m_CCR_Common::vbYes, "", false},
        {"Yes with a save closes it", m_CCR_Common::vbYes, "saved.nc", true},
        {"No closes it", m_CCR_Common::vbNo, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_Files::doNew();
        const int slot = m_Files::DocCount;
        f_DOC *d = doc(slot);
        d->Editor().SetSelText("G1 X1");
        // Reset for each round, so that the value checked below comes from this close and not from
        // an earlier one.
        mf::DocCloseCancelled = false;
        boxes->answer(c.answer);
        answer = c.saveAs.empty() ? "" : folder + "/" + c.saveAs;
        closeDocument(slot);
        EXPECT_EQ(doc(slot) != nullptr, !c.closed);
        EXPECT_EQ(mf::DocCloseCancelled, !c.closed);
        EXPECT_EQ(tabs->count(), c.closed ? 0 : 1);
        // d may be used only in this branch, as a closed document no longer exists. Discarding it
        // brings the count back to 0, so the next round starts from the same state.
        if (!c.closed) {
            EXPECT_TRUE(d->Changed());
            d->Discard();
            settle();
        }
        EXPECT_EQ(m_Files::DocCount, 0);
    }
}

TEST_F(Saving, saveAllSavesEachDocumentInTurn)
{
    f_DOC *a = opened("a.nc", "G1 X1\r\n");
    f_DOC *b = opened("b.nc", "G1 X1\r\n");
    m_Files::doNew();
    // The third document has no file of its own, so it is the one that needs the save dialog.
    // Cancelling that must not undo the two saves made before it.
    f_DOC *c = doc(3);
    for (f_DOC *d : {a, b, c})
        d->Editor().SetSelText("N1 ");
    answer = "";
    m_Files::doSaveAll();
    EXPECT_FALSE(a->Changed());
    EXPECT_FALSE(b->Changed());
    EXPECT_TRUE(c->Changed()) << "its save dialog was cancelled";
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(readFile(a->Doc_FileFullName()), "N1 G1 X1\r\n");
}
