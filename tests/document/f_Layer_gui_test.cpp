// The layer dialog on real document windows: clicks go to the grid as mouse events, the
// view is the recording fake, and the layers come from really reading a program.
#include "document_support.h"

#include "document/f_Layer.h"
#include "document/m_Files_Open.h"

#include "core/m_App.h"
#include "core/m_Screen.h"
#include "platform/editor/CmaxCtl.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include <memory>
#include <set>

using namespace doctest;

namespace {

/// Three tools, one move each, on lines 2, 4 and 6.
const char *threeTools = "T1\r\nG1 X10\r\nT2\r\nG1 Y10\r\nT3\r\nG1 Z-1\r\n";

// Runs the layer dialog against a document whose layers come from interpreting short tool
// programs, with a fake view recording what is drawn. A test reads a program, opens the dialog,
// clicks cells or buttons, and compares three things: the visibility flags in the document, the
// flags kept for the next read, and the line ids of the moves sent to the view. Reading and
// opening both clear the recorded calls, so the counts cover what the test does afterwards. Two
// plain coloured images stand for the lit and unlit bulbs, which makes cell pictures comparable
// pixel by pixel.
QImage solid(QColor colour)
{
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Rows in cellRect, cellPicture and click count the header as 0 and the layers from 1, while the
// table's own item() starts at 0 with the first layer: row 2 here is item row 1.
struct LayerDialog : Documents
{
    void SetUp() override
    {
        Documents::SetUp();
        // Each text carries its own number, so an assertion on "ui262" shows which entry a widget
        // took. Entry 619 is then replaced by a short header text.
        for (int n : {1, 2, 259, 262, 263, 264, 619, 620, 621, 622, 623, 624})
            m_App::LangStr[static_cast<std::size_t>(n)] = "ui" + std::to_string(n);
        m_App::LangStr[619] = "INV";
        // The dialog asks the services for its bulbs, so the pictures have to be registered before
        // one is opened.
        services.menuImages = {{"bulb_on_24", on}, {"bulb_off_24", off}};
        m_Files::doNew();
        d = doc(1);
        fake = &fakeOf(1);
    }

    void TearDown() override
    {
        // The hook is static and may hold a lambda that refers to locals of a finished test, so it
        // must not survive into the next one.
        f_Layer::showModal = nullptr;
        Documents::TearDown();
    }

    // The language has to be set before the text is interpreted; the layers are then built by the
    // read itself. May be called again while a dialog is open, to change the document beneath it.
    void read(const std::string &text)
    {
        d->Editor().SetLanguage("dina");
        d->Editor().SetText(text);
        d->GrafikMachen("test");
        fake->clearCalls();
    }

    // Events are processed so that the grid is laid out, since cell rectangles are needed for
    // clicks. Drawing done while opening is dropped from the record.
    std::unique_ptr<f_Layer> open()
    {
        auto dialog = std::make_unique<f_Layer>(*d, mainWindow.get());
        dialog->show();
        QCoreApplication::processEvents();
        fake->clearCalls();
        return dialog;
    }

    /// A release of the left button on the middle of a grid cell, as the user makes it.
    static void click(f_Layer &dialog, int row, int col)
    {
        // An empty rectangle would mean that the cell is not on screen and the click would hit
        // nothing, so the helper stops there.
        const QRect cell = dialog.cellRect(row, col);
        ASSERT_FALSE(cell.isEmpty()) << "row " << row << " column " << col;
        // Header and cells are separate child widgets of the table, each receiving its own mouse
        // events, so the target and the mapped position depend on the row.
        QWidget *target =
            row == 0 ? dialog.Grid->horizontalHeader()->viewport() : dialog.Grid->viewport();
        const QPointF at = target->mapFrom(dialog.Grid, cell.center());
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    }

    // Starts at 1 because entry 0 of the list is no layer. Three visible layers thus read as {1,
    // 1, 1}.
    std::vector<std::int32_t> flags() const
    {
        std::vector<std::int32_t> out;
        for (std::size_t i = 1; i < d->LayerListe.size(); ++i)
            out.push_back(d->LayerListe[i].Visible);
        return out;
    }

    // These rows carry the flags over to the next read, so they have to follow every switch made
    // in the dialog.
    std::vector<std::int32_t> oldFlags() const
    {
        std::vector<std::int32_t> out;
        for (std::size_t i = 1; i < d->OldLayerListeRows.size(); ++i)
            out.push_back(d->OldLayerListeRows[i].Visible);
        return out;
    }

    /// The line ids of the moves the last drawing added.
    std::set<std::int32_t> drawnIds() const
    {
        std::set<std::int32_t> ids;
        // The second argument of AddMoveEx is the line id. A set is enough, since the tests ask
        // which lines were drawn, not how often.
        for (const auto &call : fake->callsOf("AddMoveEx")) {
            std::int32_t id = 0;
            call.args[1].toI4(id);
            ids.insert(id);
        }
        return ids;
    }

    /// The line ids of the elements on the given layer rows.
    std::set<std::int32_t> idsOfLayers(std::set<std::int32_t> rows) const
    {
        std::set<std::int32_t> ids;
        // Elements are counted from 1 up to and including ED_Count. Empty ones draw nothing and
        // would make the expected set too large.
        for (std::int32_t i = 1; i <= d->ED_Count; ++i) {
            const auto &e = d->ED[static_cast<std::size_t>(i)];
            if (e.Kind != interpret::KindEmpty && rows.count(e.LayerIndex))
                ids.insert(e.LineNo);
        }
        return ids;
    }

    bool showsBulb(f_Layer &dialog, int row, bool lit) const
    {
        // Both images are brought to the same pixel format first, as a different format could make
        // equal pictures compare unequal.
        return dialog.cellPicture(row, 0).convertToFormat(QImage::Format_ARGB32) ==
               (lit ? on : off);
    }

    f_DOC *d = nullptr;
    vektra::VektraFake *fake = nullptr;
    QImage on = solid(Qt::yellow);
    QImage off = solid(Qt::darkGray);
};

TEST_F(LayerDialog, aDocumentWithoutLayersShowsTheLabelAndCancelTouchesNothing)
{
    bool ran = false;
    // Takes the place of the modal loop, so the checks run while ShowLayerDialog is still waiting.
    // The ran flag proves that the hook was reached; without it the checks could be skipped
    // unnoticed.
    f_Layer::showModal = [&](f_Layer &dialog) {
        ran = true;
        EXPECT_EQ(dialog.parentWidget(), mainWindow.get()) << "owned by the main window";
        EXPECT_EQ(dialog.windowTitle(), "ui259");
        dialog.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.NoLayers());
        EXPECT_TRUE(dialog.lbl_NoLayers->isVisible());
        EXPECT_EQ(dialog.lbl_NoLayers->text(), "ui262");
        EXPECT_EQ(dialog.lbl_NoLayers->geometry(), dialog.Grid->geometry());
        EXPECT_FALSE(dialog.Grid->isVisible());
        EXPECT_FALSE(dialog.cmd_AllOn->isEnabled());
        EXPECT_FALSE(dialog.cmd_InvertAll->isEnabled());
        EXPECT_FALSE(dialog.cmd_OK->isEnabled());
        EXPECT_TRUE(dialog.cmd_Cancel->isEnabled());
        EXPECT_TRUE(dialog.cmd_Cancel->isDefault());
        EXPECT_FALSE(dialog.cmd_OK->isDefault());
        // Cleared just before Cancel, so that a redraw by Cancel itself would show in the count
        // below.
        fake->clearCalls();
        dialog.cmd_Cancel->click();
        EXPECT_FALSE(dialog.isVisible());
    };
    const interpret::LayerList before = d->LayerListe;
    m_Screen::DialogJumped = true; // as the jump of this dialog leaves it
    d->ShowLayerDialog();
    settle();
    EXPECT_TRUE(ran);
    EXPECT_EQ(d->LayerListe, before);
    EXPECT_EQ(fake->count("ClearAll"), 0u) << "Cancel without layers does not draw";
    EXPECT_FALSE(m_Screen::DialogJumped) << "cleared when the dialog closes";
}

TEST_F(LayerDialog, aDialogWithoutLayersAndALaterOneWithLayersBothCancel)
{
    // The dialog is a temporary and is destroyed at the end of this statement, before the document
    // gets its layers.
    open()->cmd_Cancel->click();
    read(threeTools);
    ASSERT_EQ(d->LayerCount(), 3);
    auto dialog = open();
    EXPECT_FALSE(dialog->NoLayers());
    EXPECT_FALSE(dialog->lbl_NoLayers->isVisible());
    EXPECT_TRUE(dialog->Grid->isVisible());
    click(*dialog, 2, 0);
    ASSERT_EQ(flags(), (std::vector<std::int32_t>{1, 0, 1}));
    dialog->cmd_Cancel->click();
    EXPECT_EQ(flags(), (std::vector<std::int32_t>{1, 1, 1}));
    EXPECT_EQ(drawnIds(), idsOfLayers({1, 2, 3})) << "drawn again with every layer";
}

// One click has to change four things together: the document's flag, the flag for the next read,
// the bulb and the view. With row 2 off, the drawn ids are those of layers 1 and 3.
TEST_F(LayerDialog, aClickOnABulbSwitchesThatLayerAndRedrawsAtOnce)
{
    read(threeTools);
    auto dialog = open();
    ASSERT_EQ(dialog->Grid->rowCount(), 3);
    EXPECT_EQ(dialog->Grid->item(1, 1)->text(), "2");
    EXPECT_TRUE(showsBulb(*dialog, 2, true));

    click(*dialog, 2, 0);
    EXPECT_EQ(flags(), (std::vector<std::int32_t>{1, 0, 1}));
    EXPECT_EQ(oldFlags(), (std::vector<std::int32_t>{1, 0, 1})) << "kept for the next read";
    EXPECT_TRUE(showsBulb(*dialog, 2, false));
    EXPECT_TRUE(showsBulb(*dialog, 1, true));
    EXPECT_EQ(fake->count("ClearAll"), 1u);
    EXPECT_EQ(drawnIds(), idsOfLayers({1, 3})) << "the view lacks the hidden layer's moves";

    fake->clearCalls();
    click(*dialog, 2, 0);
    EXPECT_EQ(flags(), (std::vector<std::int32_t>{1, 1, 1}));
    EXPECT_TRUE(showsBulb(*dialog, 2, true));
    EXPECT_EQ(drawnIds(), idsOfLayers({1, 2, 3}));
}

TEST_F(LayerDialog, aClickArrivingWhileTheViewIsDrawnIsDropped)
{
    read(threeTools);
    auto dialog = open();
    // The second click waits in the queue; the drawing of the first lets it run.
    QWidget *port = dialog->Grid->viewport();
    const QPointF at = port->mapFrom(dialog->Grid, dialog->cellRect(1, 0).center());
    // The event queue takes ownership of the posted event, hence the plain new. It is a bare
    // release on the same cell, and the release is what switches a layer.
    QCoreApplication::postEvent(port, new QMouseEvent(QEvent::MouseButtonRelease, at,
                                                      port->mapToGlobal(at), Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
    // Sent directly, so this click is handled first. Were the queued one also obeyed, the layer
    // would flip back and the flags would read {1, 1, 1}.
    click(*dialog, 1, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(flags(), (std::vector<std::int32_t>{0, 1, 1})) << "switched once, not twice";
    EXPECT_EQ(fake->count("ClearAll"), 1u);
}

TEST_F(LayerDialog, theHeaderBulbAndInvertFlipEveryLayer)
{
    read(threeTools);
    {
        auto dialog = open();
        // A single redraw is expected for the whole flip, not one per layer, although three flags
        // change.
        click(*dialog, 0, 0);
        EXPECT_EQ(flags(), (std::vector<std::int32_t>{0, 0, 0})) << "all on: all go off";
        EXPECT_TRUE(drawnIds().empty());
        EXPECT_EQ(fake->count("ClearAll"), 1u) << "drawn once";
        for (int row = 1; row <= 3; ++row)
            EXPECT_TRUE(showsBulb(*dialog, row, false)) << "row " << row;
        // Makes the flags uneven, so that inverting {0, 1, 0} to {1, 0, 1} differs from switching
        // all layers on or off.
        click(*dialog, 2, 0);
        ASSERT_EQ(flags(), (std::vector<std::int32_t>{0, 1, 0}));
        fake->clearCalls();
        dialog->cmd_InvertAll->click();
        EXPECT_EQ(flags(), (std::vector<std::int32_t>{1, 0, 1}));
        EXPECT_EQ(oldFlags(), (std::vector<std::int32_t>{1, 0, 1}));
        EXPECT_EQ(drawnIds(), idsOfLayers({1, 3}));
        EXPECT_EQ(fake->count("ClearAll"), 1u) << "drawn once";
        dialog->cmd_OK->click();
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_EQ(flags(), (std::vector<std::int32_t>{1, 0, 1})) << "OK keeps the flags";
}

TEST_F(LayerDialog, allOnThenCancelRestoresTheFlagsAlsoForTheNextRead)
{
    read(threeTools);
    {
        auto dialog = open();
        click(*dialog, 2, 0);
        // Leaves layer 2 hidden, which is the state the next dialog finds and has to restore on
        // Cancel.
        dialog->close(); // closing without a button keeps the flags, like OK
    }
    ASSERT_EQ(flags(), (std::vector<std::int32_t>{1, 0, 1}));
    {
        auto dialog = open();
        dialog->cmd_AllOn->click();
        EXPECT_EQ(flags(), (std::vector<std::int32_t>{1, 1, 1}));
        EXPECT_EQ(drawnIds(), idsOfLayers({1, 2, 3}));
        fake->clearCalls();
        // Cancel goes back to the flags found when this dialog opened, {1, 0, 1}, not to all
        // visible, and draws again to match.
        dialog->cmd_Cancel->click();
        EXPECT_EQ(drawnIds(), idsOfLayers({1, 3}));
    }
    EXPECT_EQ(flags(), (std::vector<std::int32_t>{1, 0, 1}));
    EXPECT_EQ(oldFlags(), (std::vector<std::int32_t>{1, 0, 1}));
    // A fresh read rebuilds the layers; layer 2 stays hidden only if Cancel restored the old rows
    // as well.
    d->GrafikMachen("again");
    EXPECT_EQ(flags(), (std::vector<std::int32_t>{1, 0, 1})) << "the read kept the flags";
    EXPECT_EQ(drawnIds(), idsOfLayers({1, 3}));
}

TEST_F(LayerDialog, namesStandOnTheirLayerColourInWhiteOrBlack)
{
    // The text colour turns at luminance 128: grey 128 gets black and grey 127 white. Dark red is
    // 0.299 * 128, about 38, and full green 0.587 * 255, about 150.
    struct ColourCase
    {
        const char *what;
        std::uint32_t colour;
        QColor fore;
    };
    const ColourCase cases[] = {
        {"dark red, luminance 38", 0x000080, Qt::white},
        {"white", 0xFFFFFF, Qt::black},
        {"green, luminance 150", 0x00FF00, Qt::black},
        {"blue, luminance 29", 0xFF0000, Qt::white},
        {"grey 128, the first light one", 0x808080, Qt::black},
        {"grey 127, the last dark one", 0x7F7F7F, Qt::white},
    };
    std::string text;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Layer i + 1 takes its colour from the same index of the table, so each case gets a tool
        // and a layer of its own.
        m_App::ColorTable[i + 1] = cases[i].colour;
        text += "T" + std::to_string(i + 1) + "\r\nG1 X" + std::to_string(i + 1) + "\r\n";
    }
    read(text);
    ASSERT_EQ(d->LayerCount(), static_cast<int>(std::size(cases)));
    auto dialog = open();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QTableWidgetItem *name = dialog->Grid->item(static_cast<int>(i), 1);
        const std::uint32_t c = cases[i].colour;
        // Red is in the lowest byte, then green, then blue: 0x000080 unpacks to red 128 with no
        // green or blue.
        EXPECT_EQ(name->background().color(), QColor(c & 0xFF, (c >> 8) & 0xFF, c >> 16))
            << cases[i].what;
        EXPECT_EQ(name->foreground().color(), cases[i].fore) << cases[i].what;
        EXPECT_EQ(name->toolTip(), "ui624");
        EXPECT_EQ(dialog->Grid->item(static_cast<int>(i), 0)->toolTip(), "ui623");
    }
    EXPECT_EQ(dialog->Grid->horizontalHeaderItem(0)->text(), "INV");
    EXPECT_EQ(dialog->Grid->horizontalHeaderItem(1)->toolTip(), "ui622");
    EXPECT_GE(dialog->Grid->columnWidth(0), on.width() + 2) << "the bulb fits its column";
}

TEST_F(LayerDialog, aNameCellNeverSwitchesAnything)
{
    read(threeTools);
    auto dialog = open();
    // With layer 1 off the flags are uneven, so any flip or switch to all on would be noticed.
    click(*dialog, 1, 0);
    fake->clearCalls();
    const std::vector<std::int32_t> before = flags();
    // Row 0 is included because the header above the names must be as inert as the names; the
    // header above the bulbs is not.
    for (int row = 0; row <= 3; ++row) {
        click(*dialog, row, 1);
        EXPECT_EQ(flags(), before) << "row " << row;
    }
    EXPECT_EQ(oldFlags(), before);
    EXPECT_EQ(fake->calls().size(), 0u) << "nothing drawn";
}

TEST_F(LayerDialog, withoutBulbPicturesTheCellsStayClickable)
{
    services.menuImages.clear();
    read(threeTools);
    auto dialog = open();
    EXPECT_TRUE(dialog->cellPicture(1, 0).isNull());
    click(*dialog, 1, 0);
    EXPECT_EQ(flags(), (std::vector<std::int32_t>{0, 1, 1}));
}

TEST_F(LayerDialog, cancelAfterAReReadRestoresOnlyTheLayersBothListsHold)
{
    read(threeTools);
    auto dialog = open();
    click(*dialog, 1, 0);
    click(*dialog, 3, 0);
    // Tool 1 and tool 3 are off, tool 2 is on. When the dialog opened, all three were on.
    ASSERT_EQ(flags(), (std::vector<std::int32_t>{0, 1, 0}));

    // Read again while the dialog is open: tool 2 is gone, tool 1 moved to row 2 and a new
    // tool 4 came; the read carries the flags by name.
    d->Editor().SetText("T3\r\nG1 X1\r\nT1\r\nG1 X2\r\nT4\r\nG1 X3\r\n");
    d->GrafikMachen("edit");
    ASSERT_EQ(d->LayerCount(), 3);
    ASSERT_EQ(d->LayerListe[1], (interpret::LayerRow{"3", 0}));
    ASSERT_EQ(d->LayerListe[2], (interpret::LayerRow{"1", 0}));
    ASSERT_EQ(d->LayerListe[3], (interpret::LayerRow{"4", 1}));
    // Tool 4 is switched off although it arrived visible. Cancelling by row number would turn row
    // 3 on again, so this flag shows that names are matched instead.
    d->SetLayerListe(3, 0);

    fake->clearCalls();
    dialog->cmd_Cancel->click();
    EXPECT_EQ(d->LayerListe[1], (interpret::LayerRow{"3", 1})) << "restored by its name";
    EXPECT_EQ(d->LayerListe[2], (interpret::LayerRow{"1", 1})) << "restored by its name";
    EXPECT_EQ(d->LayerListe[3], (interpret::LayerRow{"4", 0})) << "unknown at load: left as is";
    EXPECT_EQ(oldFlags(), (std::vector<std::int32_t>{1, 1, 0}));
    EXPECT_EQ(drawnIds(), idsOfLayers({1, 2}));
}

TEST_F(LayerDialog, aStaleRowAfterAShorterReReadChangesNothing)
{
    read(threeTools);
    auto dialog = open();
    // The dialog still shows three rows when the document has one, so the following click lands on
    // a cell whose layer is gone.
    read("T1\r\nG1 X1\r\n");
    ASSERT_EQ(d->LayerCount(), 1);
    click(*dialog, 3, 0);
    EXPECT_EQ(flags(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(dialog->Grid->rowCount(), 1) << "the grid shows the document's rows again";
}

TEST_F(LayerDialog, setLayerListeKeepsTheFlagForTheNextReadEvenWithoutOldRows)
{
    read(threeTools);
    // Row 0, the row past the end and a negative row must each be refused before the list is
    // indexed.
    d->SetLayerListe(0, 0);
    d->SetLayerListe(4, 0);
    d->SetLayerListe(-1, 0);
    EXPECT_EQ(flags(), (std::vector<std::int32_t>{1, 1, 1})) << "rows outside are ignored";

    // Drops the old rows of the tools, so the next call has to rebuild them from the current
    // layers before it can keep a flag.
    d->OldLayerListeRows = {{}};
    d->SetLayerListe(3, 0);
    EXPECT_EQ(flags(), (std::vector<std::int32_t>{1, 1, 0}));
    ASSERT_EQ(d->OldLayerListeRows.size(), 4u) << "the old rows are completed";
    EXPECT_EQ(d->OldLayerListeRows[3], (interpret::LayerRow{"3", 0}));
    EXPECT_EQ(d->OldLayerListeRows[1], (interpret::LayerRow{"1", 1}));
    d->GrafikMachen("again");
    EXPECT_EQ(flags(), (std::vector<std::int32_t>{1, 1, 0}));
}

TEST_F(LayerDialog, aDocumentClosedWhileTheDialogIsOpenIsLeftAlone)
{
    read(threeTools);
    auto dialog = open();
    d->SetChanged(false);
    // The dialog outlives the document it was opened on. From here its clicks and buttons must
    // notice that before using the document, and the test no longer uses d either.
    closeDocument(1);
    ASSERT_EQ(doc(1), nullptr);
    click(*dialog, 1, 0);
    dialog->cmd_AllOn->click();
    dialog->cmd_Cancel->click();
    EXPECT_FALSE(dialog->isVisible()) << "Cancel still closes";
}

} // namespace
