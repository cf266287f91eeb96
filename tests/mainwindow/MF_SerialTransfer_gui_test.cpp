// The transfer dialog as a user drives it over a real serial line: the main window with
// real documents, the shipped profile, a pseudo-terminal whose master side is the machine.
// "upload" sends the active document; Cancel stops a send in the middle; "download" makes
// a new document in the profile's dialect and interprets it; a refused port shows its
// message and the dialog stays open.
#include "mainwindow/MF.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/MessageBox.h"
#include "platform/com/Unknown.h"
#include "platform/editor/CmaxCtl.h"
#include "transfer/SendJob.h"
#include "transfer/f_V24.h"
#include "vktcontract/VektraFake.h"

#include "SealedEnvironment.h"
#include "resources_support.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace {

// The fixture creates a pseudo-terminal, enters its slave side as the program's serial port and
// keeps the master side as the machine. A test installs f_V24::showModal, which takes the place of
// the modal loop: the hook shows the dialog, clicks its buttons and runs events through pumpUntil,
// which also collects in received what the program sends. Mnu_Distribute then starts the transfer
// and returns after the hook has finished. The hook therefore has to be set before the command,
// and results are copied out of the dialog inside it.
class SerialTransfer : public testing::Test
{
protected:
    void SetUp() override
    {
        // openpty fills in the path of the slave device, which SetUp enters below as serial port 1
        // for the program to open by name.
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        // The test's own port and profile entries follow this call, so that they stand on top of
        // the shipped settings.
        restest::useShippedSettings();
        m_Registry::INIPut("SerialPorts", "1", name);
        // The shipped profile with a time-out of 0.2 s.
        m_Registry::INIPut("COM", "Rsettings1", "0,6,4,2,0,1,0,0,0,0,0,1,0,1");
        // Each view gets a fake control. The list holds a reference to it as well, so a fake can
        // still be examined whatever the document does with its own.
        f_DOC::controlFactory = [this] {
            fakes.push_back(com::makeObject<vektra::VektraFake>());
            return vektra::VektraClient(com::ComPtr<com::IDispatch>(fakes.back().get()));
        };
        window = restest::loadMainWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // The hooks capture local variables of the test body by reference, and those are gone by
        // now.
        f_V24::showModal = nullptr;
        restest::unloadMainWindow();
        // The factory captures this fixture and must not outlive it. It goes after the window has
        // been unloaded, the two ends of the line last.
        f_DOC::controlFactory = nullptr;
        ::close(slave);
        ::close(master);
    }
    f_DOC *open(const std::string &text)
    {
        // The counter gives each document its own file: part1.nc, part2.nc and so on.
        const std::string path =
            testenv::folders().scratch + "/part" + std::to_string(++opened) + ".nc";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        m_Files::doOpen(path);
        QCoreApplication::processEvents();
        // Slots are counted from 1, so the document opened last sits at index DocCount.
        return m_Files::Docs[m_Files::DocCount];
    }
    /// Runs the event loop, the machine reading, until the condition holds or ms passed.
    template <typename Condition> bool pumpUntil(Condition done, int ms = 8000)
    {
        QElapsedTimer clock;
        clock.start();
        // Each round gives the program up to 5 ms of events and then empties the line. Without the
        // reading the terminal's buffer would fill and a long send would stall. A condition that
        // is never true makes this a plain wait that still collects data.
        while (!done() && clock.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            char buffer[65536];
            ssize_t got = 0;
            // The master side is non-blocking: read returns -1 when nothing is waiting, which ends
            // the inner loop.
            while ((got = ::read(master, buffer, sizeof buffer)) > 0)
                received.append(buffer, static_cast<std::size_t>(got));
        }
        // Asked once more, so a condition met in the last round before the time ran out still
        // counts.
        return done();
    }
    void write(std::string_view bytes) const
    {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    int master = -1;
    // Kept open for the whole test, so the master side does not see a hang-up when the program
    // closes its port.
    int slave = -1;
    int opened = 0;
    std::string received;
    MF *window = nullptr;
    std::vector<com::ComPtr<vektra::VektraFake>> fakes;
    platform::msgbox::Script boxes;
};

// program(1) gives "%", "N1 G1 X1 Y2 F200" and "M30", each ended by CR LF. X starts again at 0
// with every fiftieth line.
std::string program(int lines)
{
    std::string text = "%\r\n";
    for (int i = 1; i <= lines; ++i)
        text += "N" + std::to_string(i) + " G1 X" + std::to_string(i % 50) + " Y2 F200\r\n";
    return text + "M30\r\n";
}

} // namespace

TEST_F(SerialTransfer, uploadSendsTheActiveDocumentAndCloses)
{
    const std::string text = program(400);
    ASSERT_NE(open(text), nullptr);
    // Neither Rejected (0) nor Accepted (1), so the check below also fails if the hook never ran.
    int result = -1;
    bool readOnlyWhileOpen = false;
    f_V24::showModal = [&](f_V24 &d) {
        d.show();
        d.cmd_OK->click();
        readOnlyWhileOpen = d.cm->ReadOnly();
        d.cmd_OK->click(); // a second start is not acted on
        pumpUntil([&] { return d.isHidden(); });
        result = d.result();
    };
    window->Mnu_Distribute("upload");
    // Collects bytes still under way after the dialog has closed, and would show surplus ones.
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_TRUE(readOnlyWhileOpen);
    // The shipped profile: blanks sent, CR LF, nothing before or after; the editor's
    // last line (after the final line end) is empty and goes as a line end.
    EXPECT_EQ(received, text + "\r\n");
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text;
}

TEST_F(SerialTransfer, cancelStopsASendInTheMiddle)
{
    // About 445,000 bytes, so nearly all of it is still unsent when Cancel comes after a little
    // more than 4000.
    const std::string text = program(20000);
    ASSERT_NE(open(text), nullptr);
    int result = -1;
    transfer::SendJob::State state = transfer::SendJob::State::Idle;
    bool portOpen = true;
    f_V24::showModal = [&](f_V24 &d) {
        d.show();
        d.cmd_OK->click();
        pumpUntil([&] { return received.size() > 4000; });
        write("\x13"); // the machine holds the line
        // Lets bytes already on their way arrive, so that the copy taken after the command is
        // complete.
        pumpUntil([] { return false; }, 200);
        d.cmd_Cancel->click();
        state = d.sendJob()->state();
        portOpen = d.MSComm1->isOpen();
        result = d.result();
    };
    window->Mnu_Distribute("upload");
    const std::string atCancel = received;
    // XON releases the line again. Anything still queued would now arrive within the 300 ms and
    // make received differ from atCancel.
    write("\x11");
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_EQ(state, transfer::SendJob::State::Cancelled);
    EXPECT_FALSE(portOpen);
    EXPECT_LT(received.size(), text.size());
    // What did arrive must be an unbroken beginning of the text, with nothing lost or doubled.
    EXPECT_EQ(text.compare(0, received.size(), received), 0);
    EXPECT_EQ(received, atCancel) << "nothing queued leaves after Cancel";
}

TEST_F(SerialTransfer, downloadMakesANewInterpretedDocument)
{
    int result = -1;
    f_V24::showModal = [&](f_V24 &d) {
        d.show();
        d.cmd_OK->click();
        EXPECT_FALSE(d.cmd_OK->isEnabled());
        // Longer than the profile's time-out of 0.2 s, so a clock running from the start would
        // have closed the dialog by now.
        pumpUntil([] { return false; }, 300);
        EXPECT_TRUE(d.isVisible()) << "no time-out runs before the first data";
        // Puts the caret in front of all text; a reception that inserted at the caret would mix up
        // the two parts written below.
        d.cm->SetCaretPos(0, 0);
        write("G0 X5 Y5\r\nG1 X10");
        // The pause falls in the middle of a line and stays below 0.2 s, so the reception must go
        // on and join "G1 X10" with " Y5 F100".
        pumpUntil([] { return false; }, 50);
        write(" Y5 F100\r\nM30\r\n");
        // No button is pressed here: the silence after the last data ends the reception and closes
        // the dialog.
        pumpUntil([&] { return d.isHidden(); });
        result = d.result();
    };
    window->Mnu_Distribute("download");
    ASSERT_EQ(result, int(QDialog::Accepted));
    ASSERT_EQ(m_Files::DocCount, 1);
    f_DOC *document = m_Files::Docs[1];
    ASSERT_NE(document, nullptr);
    // CR mode: CR LF from the machine is one line break; appended at the end whatever
    // the caret.
    EXPECT_EQ(document->Editor().Text(), "G0 X5 Y5\r\nG1 X10 Y5 F100\r\nM30\r\n");
    EXPECT_EQ(document->Editor().Language(), "dina");
    EXPECT_EQ(window->cbo_Style->currentIndex(), 0);
    // Three lines but two elements: G0 and G1 each give one, M30 gives none.
    EXPECT_EQ(document->ED_Count, 2) << "the new document is interpreted";
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text;
}

TEST_F(SerialTransfer, aReceptionWithoutInterpretationIsPlainText)
{
    // Only the last two values differ from the profile in SetUp: 4,0 in place of 0,1.
    m_Registry::INIPut("COM", "Rsettings1", "0,6,4,2,0,1,0,0,0,0,0,1,4,0");
    f_V24::showModal = [&](f_V24 &d) {
        d.show();
        d.cmd_OK->click();
        EXPECT_EQ(d.ReceiveOptions.AnsichtAls, 12);
        write("G0 X1\r\nM30");
        pumpUntil([&] { return d.isHidden(); });
    };
    window->Mnu_Distribute("download");
    ASSERT_EQ(m_Files::DocCount, 1);
    f_DOC *document = m_Files::Docs[1];
    ASSERT_NE(document, nullptr);
    // Without CR mode CR and LF each start a line.
    EXPECT_EQ(document->Editor().Text(), "G0 X1\r\n\r\nM30");
    EXPECT_EQ(window->cbo_Style->currentIndex(), 7) << "the last entry: plain text";
    EXPECT_EQ(document->ED_Count, 0) << "not interpreted";
}

TEST_F(SerialTransfer, aRefusedPortShowsItsMessageAndTheDialogStaysOpen)
{
    m_Registry::INIPut("SerialPorts", "1", testenv::folders().scratch + "/no-such-tty");
    bool visible = false;
    // The start values are the opposite of what is expected, so a hook that never ran cannot pass.
    bool portOpen = true;
    bool okEnabled = true;
    f_V24::showModal = [&](f_V24 &d) {
        d.show();
        d.cmd_OK->click();
        visible = d.isVisible();
        portOpen = d.MSComm1->isOpen();
        okEnabled = d.cmd_OK->isEnabled();
    };
    window->Mnu_Distribute("download");
    EXPECT_TRUE(visible);
    EXPECT_FALSE(portOpen);
    EXPECT_FALSE(okEnabled) << "until a profile is loaded again";
    ASSERT_EQ(boxes.shown().size(), 1u);
    // Only the start is compared, because the system's own reason may follow the text, as for code
    // 8002 in TransferErrors.
    EXPECT_EQ(boxes.shown()[0].text.rfind("T414", 0), 0u) << boxes.shown()[0].text;
    EXPECT_EQ(boxes.shown()[0].flags, 16);
    EXPECT_EQ(boxes.shown()[0].title, "T776");
    EXPECT_EQ(m_Files::DocCount, 0);
}

TEST_F(SerialTransfer, aCharacterTheCodePageLacksIsAskedAboutOnce)
{
    f_DOC *document = open("G1 X1\r\n");
    ASSERT_NE(document, nullptr);
    // Two different characters that the code page lacks, on separate lines, must still lead to a
    // single question.
    document->Editor().SetText("(\xE2\x86\x92 Kante)\r\nG1 X1 \xE2\x86\x90");
    int result = -1;
    f_V24::showModal = [&](f_V24 &d) {
        d.show();
        d.cmd_OK->click();
        pumpUntil([&] { return d.isHidden(); }, 3000);
        result = d.result();
    };
    // The answer is laid ready first, because the box appears while the command is running.
    boxes.answer(7); // No: nothing is sent
    window->Mnu_Distribute("upload");
    pumpUntil([] { return false; }, 100);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "T2643");
    EXPECT_EQ(boxes.shown()[0].flags, 4 + 48 + 256) << "Yes and No, No the default";
    EXPECT_EQ(boxes.shown()[0].title, "T289");
    EXPECT_EQ(received, "");
    EXPECT_NE(result, int(QDialog::Accepted));

    // Forgets the first box, so the count of 1 below belongs to the second upload alone.
    boxes.clear();
    boxes.answer(6); // Yes: sent as "?"
    window->Mnu_Distribute("upload");
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(received, "(? Kante)\r\nG1 X1 ?\r\n");
}

TEST_F(SerialTransfer, withoutATimeOutOkEndsTheReceptionOnceDataHasCome)
{
    // The twelfth value is 0 in place of 1, which switches the time-out off.
    m_Registry::INIPut("COM", "Rsettings1", "0,6,4,2,0,1,0,0,0,0,0,0,0,1");
    bool enabledBeforeData = true;
    bool enabledAfterData = false;
    f_V24::showModal = [&](f_V24 &d) {
        d.show();
        d.cmd_OK->click();
        pumpUntil([] { return false; }, 200);
        enabledBeforeData = d.cmd_OK->isEnabled();
        write("G1 X3 Y4\r\n");
        pumpUntil([&] { return d.cmd_OK->isEnabled(); }, 2000);
        // Outlasts the 0.2 s of the usual profile, so a time-out still in force would have closed
        // the dialog.
        pumpUntil([] { return false; }, 300);
        enabledAfterData = d.cmd_OK->isEnabled() && d.isVisible();
        d.cmd_OK->click();
    };
    window->Mnu_Distribute("download");
    EXPECT_FALSE(enabledBeforeData);
    EXPECT_TRUE(enabledAfterData) << "no time-out ends it";
    ASSERT_EQ(m_Files::DocCount, 1);
    EXPECT_EQ(m_Files::Docs[1]->Editor().Text(), "G1 X3 Y4\r\n");
}

TEST_F(SerialTransfer, withEveryDocumentSlotTakenTheTextStaysAndOkTriesAgain)
{
    bool keptOpen = false;
    std::string kept;
    f_V24::showModal = [&](f_V24 &d) {
        d.show();
        d.cmd_OK->click();
        // Every slot taken as far as the table of documents says.
        m_Files::DocCount = m_Files::MaxDocs;
        write("G1 X7\r\n");
        // The text has been received, but no document could be made for it; the dialog has to hold
        // it until OK is clicked again.
        pumpUntil([&] { return d.documentPending(); });
        keptOpen = d.isVisible() && d.cmd_OK->isEnabled();
        kept = d.cm->Text();
        // Back to the true count, as no document is open. The next click can then fill slot 1.
        m_Files::DocCount = 0;
        d.cmd_OK->click();
    };
    window->Mnu_Distribute("download");
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(kept, "G1 X7\r\n");
    ASSERT_GE(boxes.shown().size(), 1u) << "the limit is told";
    ASSERT_EQ(m_Files::DocCount, 1);
    EXPECT_EQ(m_Files::Docs[1]->Editor().Text(), "G1 X7\r\n");
}

TEST(TransferErrors, eachNumberShowsItsText)
{
    // Every text becomes its own number, so an expected "T412" shows that entry 412 was used.
    for (std::size_t n = 0; n < m_App::LangStr.size(); ++n)
        m_App::LangStr[n] = "T" + std::to_string(n);
    struct Case
    {
        int code;
        std::string reason;
        std::string message;
    };
    // The cases cover each form of message: a text alone, a text with the reason after a blank
    // line, the reason alone where the code has no text (8017, 380), and "Error" with the number
    // where both are missing (8021).
    const Case cases[] = {
        {8000, "", "T412"},
        {8002, "No device.", "T414\r\n\r\nNo device."},
        {8016, "", "T428"},
        {8017, "odd", "odd"},
        {8018, "", "T429"},
        {8019, "", "T430"},
        {8020, "Input/output error", "T431\r\n\r\nInput/output error"},
        {8021, "", "Error 8021"},
        {380, "Invalid property value", "Invalid property value"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(f_V24::errorMessage(c.code, c.reason), c.message) << c.code;
}
