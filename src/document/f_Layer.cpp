/*
 * Shows a document's layers in a grid with a bulb and a coloured name for each, and lets the user
 * switch them on and off. Mouse releases in the grid and its header arrive through the event
 * filter, are turned into a row and column, and change the document at once through SetLayerListe;
 * the grid is then filled again and the drawing redrawn. OK therefore only closes, while Cancel
 * writes back the flags copied at load. Layers count from 1 throughout: row 0 means the header in
 * hit tests and is no layer in LayerListe.
 */
#include "f_Layer.h"

#include "f_DOC.h"

#include "core/ErrorTrap.h"
#include "core/MainWindowServices.h"
#include "core/UIText.h"
#include "core/m_App.h"
#include "core/m_Math.h"
#include "core/m_Screen.h"
#include "core/m_UI.h"
#include "core/m_UI_Settings.h"
#include "platform/Cp1252.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string_view>
#include <unordered_map>

namespace {

// Sets both roles because plain widgets paint with Window and item views with Base; a child widget
// fills its background by itself only with autoFillBackground on.
void setBackground(QWidget &widget, const QColor &colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// Design sizes in pixels; the dialog is fitted around its Cancel button.
constexpr int margin = 8;
constexpr int gap = 6;
constexpr int gridHeight = 300;
constexpr int buttonWidth = 90;
constexpr int bulbSize = 24;

} // namespace

f_Layer::f_Layer(f_DOC &document, QWidget *owner) : QDialog(owner), doc(&document)
{
    setObjectName(QStringLiteral("f_Layer"));
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->verticalHeader()->hide();
    // The header offers no clicks of its own; the event filter passes them to Grid_MouseUp.
    Grid->horizontalHeader()->setSectionsClickable(false);
    Grid->horizontalHeader()->setHighlightSections(false);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::NoSelection);
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid->setWordWrap(false);
    // A scroll area's mouse events go to its viewport, so the filter sits there, for the body and
    // the header alike.
    Grid->viewport()->installEventFilter(this);
    Grid->horizontalHeader()->viewport()->installEventFilter(this);

    lbl_NoLayers = new QLabel(this);
    lbl_NoLayers->setObjectName(QStringLiteral("lbl_NoLayers"));
    lbl_NoLayers->setWordWrap(true);
    lbl_NoLayers->setAlignment(Qt::AlignCenter);
    lbl_NoLayers->hide();

    pic_Bottom = new QWidget(this);
    pic_Bottom->setObjectName(QStringLiteral("pic_Bottom"));
    auto button = [this](const char *name) {
        // The buttons are children of pic_Bottom, so their positions count from that strip and not
        // from the dialog.
        auto *b = new QPushButton(pic_Bottom);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmd_AllOn = button("cmd_AllOn");
    cmd_InvertAll = button("cmd_InvertAll");
    cmd_OK = button("cmd_OK");
    cmd_Cancel = button("cmd_Cancel");
    cmd_OK->setDefault(true);

    auto hidden = [this](const char *name) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->hide();
        return label;
    };
    // These labels are never shown: two hold the bulb pictures and their size for Layer_Update,
    // the third serves to measure text.
    pic_AN = hidden("pic_AN");
    pic_AUS = hidden("pic_AUS");
    pic_AN->resize(bulbSize, bulbSize);
    pic_AUS->resize(bulbSize, bulbSize);
    lbl_Test = hidden("lbl_Test");

    connect(cmd_AllOn, &QPushButton::clicked, this, &f_Layer::cmd_AllOn_Click);
    connect(cmd_InvertAll, &QPushButton::clicked, this, &f_Layer::cmd_InvertAll_Click);
    connect(cmd_OK, &QPushButton::clicked, this, &f_Layer::cmd_OK_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &f_Layer::cmd_Cancel_Click);

    // Has to come last, since loading lays out and fills the widgets made above.
    Form_Load();
}

f_Layer::~f_Layer()
{
    // Also covers a dialog destroyed without passing through done(); running it twice only clears
    // the same flag again.
    Form_Unload();
}

void f_Layer::layOut()
{
    // Captions first: the buttons are as wide as their texts need.
    int width = buttonWidth;
    int height = 0;
    // All four buttons share the largest width and height found, so a long caption widens each of
    // them.
    for (QPushButton *b : {cmd_AllOn, cmd_InvertAll, cmd_OK, cmd_Cancel}) {
        width = std::max(width, b->sizeHint().width());
        height = std::max(height, b->sizeHint().height());
    }
    // A third of a button height above and below the buttons.
    const int third = static_cast<int>(std::lround(height / 3.0));
    int x = margin;
    for (QPushButton *b : {cmd_AllOn, cmd_InvertAll, cmd_OK, cmd_Cancel}) {
        b->setGeometry(x, third, width, height);
        x += width + gap;
    }
    // With buttons 90 wide they start at 8, 104, 200 and 296, so Cancel ends at 386 and the grid,
    // starting at 8, becomes 378 wide.
    const int cancelRight = cmd_Cancel->x() + cmd_Cancel->width();
    const int bottomTop = margin + gridHeight;
    // The strip is one button height plus a third above and below: for a height of 24 it is 8 + 24
    // + 8 = 40.
    pic_Bottom->setGeometry(0, bottomTop, cancelRight + third,
                            static_cast<int>(std::lround(height * 5 / 3.0)));
    Grid->setGeometry(margin, margin, cancelRight - margin, gridHeight);
    // Comes after the placing because the dialog's size is taken from where Cancel ended up.
    m_Screen::FitDialogToControl(*this, *cmd_Cancel);
}

void f_Layer::Form_Load()
{
    // Advanced before each stage, so that a report names the stage that failed.
    long line = __LINE__;
    try {
        // Has to run before the branch for no layers, which lays the message over the grid's final
        // rectangle.
        layOut();
        line = __LINE__;
        Layer_Captions();
        ApplyColors();
        setBackground(*Grid, m_UI::ToQColor(m_UI::UIBackColor));
        line = __LINE__;
        if (!doc || doc->LayerCount() == 0) {
            lbl_NoLayers->setGeometry(Grid->geometry());
            lbl_NoLayers->show();
            lbl_NoLayers->raise();
            Grid->hide();
            cmd_AllOn->setEnabled(false);
            cmd_InvertAll->setEnabled(false);
            cmd_OK->setEnabled(false);
            // Enter must not rest on a disabled button, so Cancel becomes the default; noLayers
            // then keeps it from restoring flags and redrawing.
            cmd_OK->setDefault(false);
            cmd_Cancel->setDefault(true);
            noLayers = true;
            return;
        }
        noLayers = false;
        line = __LINE__;
        // One more than the layer count because entry 0 is not a layer: 3 layers need entries 0 to
        // 3. The size of the list limits the copy should it be shorter.
        const std::size_t rows = std::min<std::size_t>(
            static_cast<std::size_t>(doc->LayerCount()) + 1, doc->LayerListe.size());
        // This copy is what Cancel restores from, so it has to be taken before the first click can
        // change a flag.
        savedLayers.assign(doc->LayerListe.begin(),
                           doc->LayerListe.begin() + static_cast<std::ptrdiff_t>(rows));
        Layer_Update();
    } catch (const std::exception &error) {
        trap::Report(error, "frmLayer.Form_Load", line);
    }
}

void f_Layer::Form_Activate()
{
    m_Screen::dojump(*this);
}

void f_Layer::Form_Unload()
{
    m_Screen::DialogJumped = false;
}

void f_Layer::Layer_Captions()
{
    setWindowTitle(m_App::UIText(259));
    lbl_NoLayers->setText(m_App::UIText(262));
    cmd_AllOn->setText(m_App::UIText(263));
    cmd_InvertAll->setText(m_App::UIText(264));
    cmd_OK->setText(m_App::UIText(1));
    cmd_Cancel->setText(m_App::UIText(2));
}

void f_Layer::ApplyColors()
{
    const QColor back = m_UI::ToQColor(m_UI::UIBackColor);
    setBackground(*this, back);
    setBackground(*lbl_NoLayers, back);
}

// Returns -1 when the document has no such row, which callers can tell from the flag of a hidden
// layer.
std::int32_t f_Layer::flagOf(std::int32_t row) const
{
    if (!doc || row < 1 || row > doc->LayerCount() ||
        static_cast<std::size_t>(row) >= doc->LayerListe.size())
        return -1;
    return doc->LayerListe[static_cast<std::size_t>(row)].Visible;
}

// Rebuilds the whole grid from the document. The order matters: the pictures come first because
// row height and bulb column take their size from them, and the rows must exist before colours and
// tooltips are set on their items.
void f_Layer::Layer_Update()
{
    static constexpr std::string_view where = "f_Layer.Layer_Update";
    if (!doc)
        return;
    // Painting stays off until the last line, so the half-built grid is never seen.
    Grid->setUpdatesEnabled(false);
    trap::Step(where, [&] {
        // The main window's menu icons; a null image (no main window) leaves the bulb cells
        // without a picture, and they stay clickable.
        const QImage on = mf::get().MenuImage("bulb_on_24");
        const QImage off = mf::get().MenuImage("bulb_off_24");
        // The boxes take the size of their picture; without one they keep their own.
        pic_AN->setPixmap(QPixmap::fromImage(on));
        pic_AUS->setPixmap(QPixmap::fromImage(off));
        if (!on.isNull())
            pic_AN->resize(on.size());
        if (!off.isNull())
            pic_AUS->resize(off.size());
    });
    trap::Step(where, [&] {
        QHeaderView *rows = Grid->verticalHeader();
        // Leaves two pixels beside the picture: a 24 pixel bulb gives rows of at least 26.
        const int least = pic_AN->width() + 2;
        rows->setMinimumSectionSize(least);
        rows->setDefaultSectionSize(std::max(least, rows->defaultSectionSize()));
    });
    trap::Step(where, [&] {
        // Empties cells and header texts; with the row count back at 0 the rows inserted below
        // start from the top again.
        Grid->clear();
        Grid->setRowCount(0);
        Grid->setColumnCount(2);
        Grid->setHorizontalHeaderItem(0, new QTableWidgetItem(m_App::UIText(619)));
        Grid->setHorizontalHeaderItem(1, new QTableWidgetItem(m_App::UIText(620)));
        // Cancel's right edge is converted from the strip's coordinates to the dialog's, then the
        // grid is stretched to end there.
        const QPoint cancel = cmd_Cancel->mapTo(this, QPoint(cmd_Cancel->width(), 0));
        Grid->resize(cancel.x() - Grid->x(), Grid->height());
    });
    const std::int32_t count = doc->LayerCount();
    // Gives null for a layer beyond the end of the list; such a row gets an empty name and the
    // picture for off.
    const auto rowOf = [&](std::int32_t i) -> const interpret::LayerRow * {
        return static_cast<std::size_t>(i) < doc->LayerListe.size()
                   ? &doc->LayerListe[static_cast<std::size_t>(i)]
                   : nullptr;
    };
    trap::Step(where, [&] {
        for (std::int32_t i = 1; i <= count; ++i) {
            // An empty bulb cell, then the name.
            const interpret::LayerRow *layer = rowOf(i);
            const int r = Grid->rowCount();
            Grid->insertRow(r);
            const QString cells[2] = {
                QString(), platform::cp1252::toQString(layer ? layer->Name : std::string())};
            for (int c = 0; c < 2; ++c) {
                auto *item = new QTableWidgetItem(cells[c]);
                // Enabled only, so cells can be neither selected nor edited.
                item->setFlags(Qt::ItemIsEnabled);
                Grid->setItem(r, c, item);
            }
        }
    });
    trap::Step(where, [&] {
        const QColor back = m_UI::ToQColor(m_UI::UIBackColor);
        const QPixmap on = pic_AN->pixmap();
        const QPixmap off = pic_AUS->pixmap();
        for (std::int32_t i = 1; i <= count; ++i) {
            const interpret::LayerRow *layer = rowOf(i);
            // Layer i sits in grid row i - 1, because the grid's rows count from 0.
            QTableWidgetItem *bulb = Grid->item(i - 1, 0);
            bulb->setBackground(back);
            // Only the flag value 1 counts as visible; other values show the bulb for off.
            const QPixmap &picture = layer && layer->Visible == 1 ? on : off;
            bulb->setData(Qt::DecorationRole, picture.isNull() ? QVariant() : QVariant(picture));
            // Rows beyond the colour table share its last colour, as their moves do.
            const std::uint32_t colour =
                m_App::ColorTable[static_cast<std::size_t>(interpret::colorIndexOfRow(i))];
            QTableWidgetItem *name = Grid->item(i - 1, 1);
            name->setBackground(m_UI::ToQColor(colour));
            // White text on a colour with luminance below 128, black from 128 up, so the name
            // stays readable on its layer's colour.
            name->setForeground(m_Math::ColorLuminance(static_cast<std::int32_t>(colour)) < 128
                                    ? QColor(255, 255, 255)
                                    : QColor(0, 0, 0));
        }
    });
    trap::Step(where, [&] {
        lbl_Test->setFont(Grid->font());
        lbl_Test->setText(QStringLiteral("INV"));
        const int text = lbl_Test->fontMetrics().horizontalAdvance(lbl_Test->text());
        // Wide enough for both the bulb and the measured text: a 24 pixel picture and a text of 20
        // give max(26, 24) = 26.
        const int first = std::max(pic_AN->width() + 2, text + 4);
        Grid->setColumnWidth(0, first);
        // The name column fills the grid's inner width.
        Grid->setColumnWidth(1, std::max(0, Grid->width() - 2 * Grid->frameWidth() - first));
    });
    trap::Step(where, [&] {
        Grid->horizontalHeaderItem(0)->setToolTip(m_App::UIText(621));
        Grid->horizontalHeaderItem(1)->setToolTip(m_App::UIText(622));
        for (int r = 0; r < Grid->rowCount(); ++r) {
            Grid->item(r, 0)->setToolTip(m_App::UIText(623));
            Grid->item(r, 1)->setToolTip(m_App::UIText(624));
        }
    });
    // Stands outside the steps, so painting comes back on after the last of them.
    Grid->setUpdatesEnabled(true);
}

// Turns each visible layer off and each other one on. SetLayerListe also records the flag for the
// next read of the document, so the choice outlives a new read.
void f_Layer::InvertLayers()
{
    if (!doc)
        return;
    for (std::int32_t i = 1; i <= doc->LayerCount(); ++i)
        doc->SetLayerListe(static_cast<std::int16_t>(i), flagOf(i) == 1 ? 0 : 1);
    // One fill shows the result; fills between the layers would never be seen.
    Layer_Update();
    doc->Backplot_Draw(true);
}

void f_Layer::cmd_AllOn_Click()
{
    if (!doc)
        return;
    for (std::int32_t i = 1; i <= doc->LayerCount(); ++i)
        doc->SetLayerListe(static_cast<std::int16_t>(i), 1);
    Layer_Update();
    doc->Backplot_Draw(true);
}

void f_Layer::cmd_InvertAll_Click()
{
    InvertLayers();
}

void f_Layer::cmd_OK_Click()
{
    // Nothing to write back: each click has already changed the document.
    accept();
}

void f_Layer::cmd_Cancel_Click()
{
    if (!noLayers && doc) {
        // The document may have been read again meanwhile, with other layers: a layer gets
        // back its flag only when it was there at load, found by its name (a new read can
        // move a layer to another row).
        std::unordered_map<std::string, std::int32_t> saved;
        // Starts at 1 to pass over the entry that is no layer. try_emplace keeps the first flag
        // when a name occurs twice.
        for (std::size_t i = 1; i < savedLayers.size(); ++i)
            saved.try_emplace(savedLayers[i].Name, savedLayers[i].Visible);
        for (std::int32_t i = 1; i <= doc->LayerCount(); ++i) {
            if (static_cast<std::size_t>(i) >= doc->LayerListe.size())
                break;
            const auto found = saved.find(doc->LayerListe[static_cast<std::size_t>(i)].Name);
            if (found != saved.end())
                doc->SetLayerListe(static_cast<std::int16_t>(i),
                                   static_cast<std::int16_t>(found->second));
        }
        // Draws once after all flags are back, before the dialog closes.
        doc->Backplot_Draw(true);
    }
    reject();
}

// Takes a position in the grid's own coordinates and gives row 0 for the header and 1 upwards for
// layers. Row and column mean something only when it returns true.
bool f_Layer::hitTest(QPoint pos, int &row, int &col) const
{
    const QHeaderView *header = Grid->horizontalHeader();
    if (!header->isHidden() && header->geometry().contains(pos)) {
        row = 0;
        // The result is negative beside the last column, which counts as no hit.
        col = header->logicalIndexAt(pos.x() - header->x());
        return col >= 0;
    }
    const QWidget *port = Grid->viewport();
    // rowAt and columnAt expect viewport coordinates, so the viewport's offset inside the grid is
    // taken off first.
    const QPoint p = pos - port->pos();
    if (!port->rect().contains(p))
        return false;
    const int r = Grid->rowAt(p.y());
    col = Grid->columnAt(p.x());
    if (r < 0 || col < 0)
        return false;
    row = r + 1;
    return true;
}

// The counterpart of hitTest, with the same row numbers and the same coordinates; a cell that does
// not exist gives an empty rectangle.
QRect f_Layer::cellRect(int row, int col) const
{
    if (col < 0 || col >= Grid->columnCount())
        return {};
    if (row == 0) {
        const QHeaderView *header = Grid->horizontalHeader();
        return QRect(header->x() + header->sectionViewportPosition(col), header->y(),
                     header->sectionSize(col), header->height());
    }
    if (row < 1 || row > Grid->rowCount())
        return {};
    return Grid->visualRect(Grid->model()->index(row - 1, col)).translated(Grid->viewport()->pos());
}

// Reads the picture back from the cell; the header row, a missing item and a cell without a bulb
// all give a null image.
QImage f_Layer::cellPicture(int row, int col) const
{
    const QTableWidgetItem *item = row >= 1 ? Grid->item(row - 1, col) : nullptr;
    return item ? item->data(Qt::DecorationRole).value<QPixmap>().toImage() : QImage();
}

void f_Layer::Grid_MouseUp(Qt::MouseButton, QPoint pos)
{
    // A click that arrives while an earlier one is still being worked off is dropped.
    if (inGridClick)
        return;
    inGridClick = true;
    // Should the dialog be destroyed during the work below, this pointer turns null and the flag
    // at the end is not written into a dead object.
    QPointer<f_Layer> self(this);
    long line = __LINE__;
    try {
        int row = -1;
        int col = -1;
        const bool hit = hitTest(pos, row, col);
        line = __LINE__;
        // Makes the clicked cell current; the branch for a single layer checks this before it
        // switches anything.
        if (hit && row >= 1)
            Grid->setCurrentCell(row - 1, col);
        line = __LINE__;
        // The bulb column's header inverts all layers. In the name column a click switches
        // nothing, whether on the header or on a layer.
        if (hit && row == 0 && col == 0) {
            InvertLayers();
        } else if (hit && row >= 1 && col == 0 && Grid->currentRow() == row - 1 && doc) {
            line = __LINE__;
            // Asked first, because the grid may still show a layer that the document has lost
            // since the last fill.
            const std::int32_t flag = flagOf(row);
            if (flag >= 0) {
                doc->SetLayerListe(static_cast<std::int16_t>(row), flag == 1 ? 0 : 1);
                Layer_Update();
                line = __LINE__;
                if (doc)
                    doc->Backplot_Draw(true);
            } else {
                // A row the document no longer has (it was read again): show what it has.
                Layer_Update();
            }
        }
    } catch (const std::exception &error) {
        trap::Report(error, "frmLayer.Grid_MouseUp", line);
    }
    if (self)
        inGridClick = false;
}

// accept() and reject() both end up here, so the clean-up runs for either way of closing.
void f_Layer::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void f_Layer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance after minimising; only a
    // show by the program counts as activation.
    if (!event->spontaneous())
        Form_Activate();
}

bool f_Layer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == Grid->viewport() || watched == Grid->horizontalHeader()->viewport())) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The event carries a position within the viewport that received it; hitTest expects the
        // grid's coordinates.
        const QPoint pos =
            static_cast<QWidget *>(watched)->mapTo(Grid, mouse->position().toPoint());
        Grid_MouseUp(mouse->button(), pos);
    }
    // The event is passed on, so grid and header still do their own handling of the release.
    return QDialog::eventFilter(watched, event);
}
