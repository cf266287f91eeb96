/*
 * Shows a grid of machining values for the visible layers, lets the user edit them in place and,
 * on OK, stores them and converts the active drawing to a file. Form_Load must run before the
 * dialog is shown, because it fills the style list, captions and grid that cmd_OK_Click reads
 * back. Keys and mouse clicks arrive through eventFilter, which passes them to GridKey or EditKey;
 * these open, commit or drop one floating editor. editRow and editColumn remember the editor's
 * cell, so a commit still finds it after the current cell has moved. The stored Mode picks the
 * title at load and the writer on OK.
 */
#include "f_Export_FromHPGL.h"

#include "DialogButtons.h"
#include "ExportConversion.h"
#include "ExportMenu.h"

#include "core/ErrorTrap.h"
#include "core/UIText.h"
#include "core/m_App.h"
#include "core/m_Files.h"
#include "core/m_Math.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "core/m_Strings.h"
#include "core/m_UI.h"
#include "core/m_UI_Settings.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char *section = "Export";
constexpr int nameColumn = 0;
constexpr int numberColumn = 1;
// Loading, editing and saving all take this column as the start of the values. With the built-in
// eight headers, 8 - 2 leaves six value columns.
constexpr int firstValueColumn = 2;
/// Row data: the layer's row in the document's layer list.
constexpr int layerRole = Qt::UserRole;
/// The measuring labels of the grid allow eleven columns; name and number need two.
constexpr std::size_t fewestColumns = 3;
constexpr std::size_t mostColumns = 11;

/// A layer's name as the grid shows it: an empty name is "Layer n".
QString layerTitle(const std::string &name, int n)
{
    // Trimming only decides whether the name counts as empty. A name of blanks on layer 3 becomes
    // the language text followed by " 3", while " Cut " is shown with its blanks.
    const QString trimmed = QString::fromStdString(name).trimmed();
    return trimmed.isEmpty() ? m_App::UIText(47) + QStringLiteral(" %1").arg(n)
                             : QString::fromStdString(name);
}

/// A stored cell: "," is the decimal point typed in another way, and a value that starts
/// with its point gets the zero before it.
std::string storedCell(QString text)
{
    // Cells are joined with commas when stored and split at commas when loaded, so a comma left
    // inside a value would add a part and send the whole row back to the defaults. ",5" becomes
    // "0.5" and "-,5" becomes "-0.5"; an empty cell stays empty and still holds its place.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (text.startsWith(QLatin1Char('.')))
        text.prepend(QLatin1Char('0'));
    else if (text.startsWith(QLatin1String("-.")) || text.startsWith(QLatin1String("+.")))
        text.insert(1, QLatin1Char('0'));
    return text.toStdString();
}

} // namespace

const std::vector<std::string> &f_Export_FromHPGL::DefaultValues()
{
    // The order is that of the value columns, and the texts use the stored form with a point.
    // Init_Grid leaves value columns beyond the sixth empty and uses only the first values when
    // there are fewer columns.
    static const std::vector<std::string> values{"30", "1", "-1", "100", "630", "5000"};
    return values;
}

std::vector<f_Export_FromHPGL::Column> f_Export_FromHPGL::Columns(const std::string &headerText)
{
    std::vector<Column> columns;
    const QStringList parts = QString::fromStdString(headerText).split(QLatin1Char('|'));
    const auto count = static_cast<std::size_t>(parts.size());
    // An empty text splits into one empty part, so it also ends here. The call goes only one level
    // deep, because the built-in text has eight parts and passes this check.
    if (count < fewestColumns || count > mostColumns)
        return Columns("<Layer|^No.|>Clearance|>Retract|>Depth|>Plunge feed|>Feed|>Speed");
    for (const QString &part : parts) {
        Qt::Alignment alignment = Qt::AlignLeft;
        // front() must not be called on an empty part, such as the middle one of "<A||>B". The
        // null character then matches no mark and the column stays left-aligned.
        const QChar first = part.isEmpty() ? QChar() : part.front();
        if (first == QLatin1Char('^'))
            alignment = Qt::AlignHCenter;
        else if (first == QLatin1Char('>'))
            alignment = Qt::AlignRight;
        // The first character is cut off whatever it is, so each part needs its mark: ">Depth"
        // gives "Depth" on the right, but a bare "Depth" gives "epth" on the left.
        columns.push_back({part.mid(1), alignment | Qt::AlignVCenter});
    }
    return columns;
}

f_Export_FromHPGL::f_Export_FromHPGL(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("f_Export_FromHPGL"));
    setModal(true);
    lbl_Info = new QLabel(this);
    lbl_Info->setObjectName(QStringLiteral("lbl_Info"));
    lbl_Info->setWordWrap(true);
    GCodeStilContainer = new QFrame(this);
    GCodeStilContainer->setObjectName(QStringLiteral("GCodeStilContainer"));
    lbl_Style = new QLabel(GCodeStilContainer);
    lbl_Style->setObjectName(QStringLiteral("lbl_Style"));
    GCodeStilCombo = new QComboBox(GCodeStilContainer);
    GCodeStilCombo->setObjectName(QStringLiteral("GCodeStilCombo"));
    auto *styleRow = new QHBoxLayout(GCodeStilContainer);
    styleRow->setContentsMargins(0, 0, 0, 0);
    styleRow->addWidget(lbl_Style);
    styleRow->addWidget(GCodeStilCombo, 1);
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setFrameShape(QFrame::NoFrame);
    // The table's own editors stay off, since StartEdit lays txt_GridEdit over the cell instead.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid->verticalHeader()->hide();
    Grid->setTabKeyNavigation(false);
    // The editor is a child of the viewport because visualItemRect gives viewport coordinates,
    // which StartEdit uses unchanged as its geometry.
    txt_GridEdit = new QLineEdit(Grid->viewport());
    txt_GridEdit->setObjectName(QStringLiteral("txt_GridEdit"));
    txt_GridEdit->setFrame(false);
    QPalette editPalette = txt_GridEdit->palette();
    editPalette.setColor(QPalette::Base, QColor(255, 255, 192));
    editPalette.setColor(QPalette::Text, Qt::black);
    txt_GridEdit->setPalette(editPalette);
    txt_GridEdit->hide();
    QHBoxLayout *buttons = exportdialog::okCancelRow(this, cmd_OK, cmd_Cancel);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(lbl_Info);
    outer->addWidget(GCodeStilContainer);
    outer->addWidget(Grid, 1);
    outer->addLayout(buttons);

    // The table receives the key and focus events, but mouse events go to its viewport, so both
    // need the filter besides the editor.
    Grid->installEventFilter(this);
    Grid->viewport()->installEventFilter(this);
    txt_GridEdit->installEventFilter(this);
    // This also fires for changes made by code. TakeEdit writes to the remembered cell, not to the
    // new current one. The setCurrentCell call triggers the signal a second time, now with the
    // number column, so it ends there.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        if (txt_GridEdit->isVisible())
            TakeEdit();
        // The name column is never the current cell.
        if (row >= 0 && column == nameColumn)
            Grid->setCurrentCell(row, numberColumn);
    });
    connect(cmd_OK, &QPushButton::clicked, this, &f_Export_FromHPGL::cmd_OK_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &f_Export_FromHPGL::cmd_Cancel_Click);
    setTabOrder(GCodeStilCombo, Grid);
    setTabOrder(Grid, cmd_OK);
    setTabOrder(cmd_OK, cmd_Cancel);
}

void f_Export_FromHPGL::run(QWidget *owner)
{
    // The dialog lives on the stack for one run, so its grid is rebuilt from the settings and the
    // active document each time.
    f_Export_FromHPGL dialog(owner);
    dialog.Form_Load();
    if (showModal)
        showModal(dialog);
    else
        dialog.exec();
    m_Screen::DialogJumped = false;
}

void f_Export_FromHPGL::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_Screen::dojump(*this);
}

void f_Export_FromHPGL::Form_Load()
{
    constexpr const char *where = "f_Export_FromHPGL.Form_Load";
    trap::Step(where, __LINE__, [this] {
        GCodeStilCombo->setEnabled(false);
        GCodeStilCombo->clear();
        // The order must match the styles list in cmd_OK_Click, which uses the index for both the
        // section and the text: entry 1 is text 145 and "dinb".
        for (int n : {144, 145, 146})
            GCodeStilCombo->addItem(m_App::UIText(n));
        GCodeStilCombo->setEnabled(true);
        GCodeStilCombo->setCurrentIndex(0);
    });
    trap::Step(where, __LINE__, [this] { Init_Colors(); });
    trap::Step(where, __LINE__, [this] { Init_Captions(); });
    trap::Step(where, __LINE__, [this] { Init_Grid(); });
    // Sizing comes last because FitColumns, called by Init_Grid, sets the grid's minimum size, and
    // the captions also affect the layout.
    trap::Step(where, __LINE__, [this] {
        adjustSize();
        m_Screen::FitDialogToControl(*this, *cmd_Cancel);
    });
}

void f_Export_FromHPGL::Init_Colors()
{
    // A child widget paints its Window colour only with autoFillBackground on, so setting the
    // palette alone would not be enough.
    const QColor back = m_UI::ToQColor(m_UI::UIBackColor);
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(lbl_Info),
                       static_cast<QWidget *>(lbl_Style),
                       static_cast<QWidget *>(GCodeStilContainer), static_cast<QWidget *>(Grid)}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, back);
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    }
}

void f_Export_FromHPGL::Init_Captions()
{
    // A mode outside the three known ones gets title 759. For such a mode cmd_OK_Click stores the
    // values and closes without asking for a target.
    const std::string mode = m_Registry::INIGetDefault(section, "Mode", "gcode");
    const int title = mode == "gcode"        ? 458
                      : mode == "heidenhain" ? 757
                      : mode == "iselncp"    ? 758
                                             : 759;
    setWindowTitle(m_App::UIText(title));
    lbl_Info->setText(m_App::UIText(215));
    lbl_Style->setText(m_App::UIText(389));
    cmd_OK->setText(m_App::UIText(1));
    cmd_Cancel->setText(m_App::UIText(2));
    // Only the gcode branch of cmd_OK_Click reads the style list, so the other modes hide it.
    GCodeStilContainer->setVisible(mode == "gcode");
}

void f_Export_FromHPGL::Init_Grid()
{
    const std::vector<Column> columns = Columns(m_App::LangStr[721]);
    const int columnCount = static_cast<int>(columns.size());
    // Set before the rows are built, because it is the part count a stored entry must have.
    valueColumns = columnCount - firstValueColumn;
    Grid->setUpdatesEnabled(false);
    Grid->clear();
    Grid->setRowCount(0);
    Grid->setColumnCount(columnCount);
    for (int c = 0; c < columnCount; ++c) {
        auto *header = new QTableWidgetItem(columns[static_cast<std::size_t>(c)].header);
        header->setTextAlignment(columns[static_cast<std::size_t>(c)].alignment);
        Grid->setHorizontalHeaderItem(c, header);
    }
    // Layers count from 1 and entry 0 of the list is passed over. With a LayerCount of 5 and a
    // list of 4 entries, layers 1 to 3 are visited. Without a document the grid has headers but no
    // rows.
    f_DOC *doc = m_Files::ActiveDocument();
    const int layerCount = doc ? static_cast<int>(std::min<std::size_t>(
                                     static_cast<std::size_t>(std::max(0, doc->LayerCount())),
                                     doc->LayerListe.size() - 1))
                               : 0;
    for (int n = 1; n <= layerCount; ++n) {
        const interpret::LayerRow &layer = doc->LayerListe[static_cast<std::size_t>(n)];
        // Hidden layers get no row, so OK leaves their stored entries as they are, and a grid row
        // number says nothing about the layer number.
        if (layer.Visible != 1)
            continue;
        const std::string stored = m_Registry::INIGet(section, "GCodeOut" + std::to_string(n));
        QStringList parts = QString::fromStdString(stored).split(QLatin1Char(','));
        // The count must match exactly, or the whole row takes the defaults and not just the
        // missing cells. With six value columns, a stored "20,2,-3" shows 30, 1, -1, 100, 630,
        // 5000.
        if (parts.size() != valueColumns) {
            parts.clear();
            for (int v = 0; v < valueColumns; ++v)
                parts << (static_cast<std::size_t>(v) < DefaultValues().size()
                              ? QString::fromStdString(DefaultValues()[static_cast<std::size_t>(v)])
                              : QString());
        }
        const int row = Grid->rowCount();
        Grid->insertRow(row);
        auto *name = new QTableWidgetItem(layerTitle(layer.Name, n));
        name->setFlags(Qt::ItemIsEnabled);
        // cmd_OK_Click builds the settings key from this number. If layer 2 is hidden, the second
        // row carries 3 and is saved as GCodeOut3.
        name->setData(layerRole, n);
        name->setTextAlignment(columns[nameColumn].alignment);
        Grid->setItem(row, nameColumn, name);
        auto *number = new QTableWidgetItem(QString::number(n));
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        number->setTextAlignment(columns[numberColumn].alignment);
        // Layers past the end of the colour table share its last colour: with 16 entries, layer 20
        // would use entry 15.
        const std::uint32_t colour = m_App::ColorTable[static_cast<std::size_t>(
            std::clamp(n, 0, static_cast<int>(m_App::ColorTable.size()) - 1))];
        number->setBackground(m_UI::ToQColor(colour));
        // The number is printed on the layer's own colour, so the text turns black from a
        // luminance of 128 upwards and white below it.
        number->setForeground(m_Math::ColorLuminance(static_cast<std::int32_t>(colour)) >= 128
                                  ? Qt::black
                                  : Qt::white);
        Grid->setItem(row, numberColumn, number);
        for (int v = 0; v < valueColumns; ++v) {
            auto *value = new QTableWidgetItem(parts[v]);
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            value->setTextAlignment(
                columns[static_cast<std::size_t>(firstValueColumn + v)].alignment);
            Grid->setItem(row, firstValueColumn + v, value);
        }
    }
    FitColumns(columns, layerCount);
    Grid->setUpdatesEnabled(true);
    // The selection starts on the number column because the name column may not be current. With
    // no rows nothing is current, and StartEdit then returns at its row check.
    if (Grid->rowCount() > 0)
        Grid->setCurrentCell(Grid->rowCount() - 1, numberColumn);
}

void f_Export_FromHPGL::FitColumns(const std::vector<Column> &columns, int layerCount)
{
    // Content widths are the starting point; the steps below only widen columns, never narrow
    // them.
    Grid->resizeColumnsToContents();
    // The name column is wide enough for every layer's name, the hidden ones too.
    const QFontMetrics metrics(Grid->font());
    int widest = metrics.horizontalAdvance(columns[nameColumn].header);
    if (f_DOC *doc = m_Files::ActiveDocument()) {
        for (int n = 1; n <= layerCount; ++n)
            widest = std::max(widest, metrics.horizontalAdvance(layerTitle(
                                          doc->LayerListe[static_cast<std::size_t>(n)].Name, n)));
    }
    // Two widths of "M" leave room around the text, for the names here and for the headers in the
    // loop below.
    const int padding = 2 * metrics.horizontalAdvance(QLatin1Char('M'));
    Grid->setColumnWidth(nameColumn, std::max(Grid->columnWidth(nameColumn), widest + padding));
    int total = 0;
    for (int c = 0; c < Grid->columnCount(); ++c) {
        Grid->setColumnWidth(
            c, std::max(Grid->columnWidth(c),
                        metrics.horizontalAdvance(columns[static_cast<std::size_t>(c)].header) +
                            padding));
        total += Grid->columnWidth(c);
    }
    // The grid asks for the width of all its columns plus both frame edges and four spare pixels,
    // so they fit without sideways scrolling.
    Grid->setMinimumWidth(total + 2 * Grid->frameWidth() + 4);
    // Room is kept for 3 to 12 rows: two layers still get the height of three, and twenty layers
    // get twelve rows and scroll.
    const int rows = std::clamp(Grid->rowCount(), 3, 12);
    Grid->setMinimumHeight(Grid->horizontalHeader()->sizeHint().height() +
                           rows * Grid->verticalHeader()->defaultSectionSize() + 4);
}

void f_Export_FromHPGL::StartEdit(const QString &text, bool keepText)
{
    const int row = Grid->currentRow();
    const int column = Grid->currentColumn();
    // Without a current cell the row is -1. Name and number cells are refused here as well, so
    // callers need not check first.
    if (row < 0 || column < firstValueColumn)
        return;
    QTableWidgetItem *item = Grid->item(row, column);
    // The cell is remembered because the current cell may already be another one when TakeEdit
    // writes the text back.
    editRow = row;
    editColumn = column;
    txt_GridEdit->setText(keepText ? (item ? item->text() : QString()) : text);
    txt_GridEdit->setCursorPosition(static_cast<int>(txt_GridEdit->text().size()));
    txt_GridEdit->setGeometry(Grid->visualItemRect(item));
    // The box must be visible before it can take the focus, and its visibility is also the sign,
    // used throughout, that an edit is open.
    txt_GridEdit->show();
    txt_GridEdit->setFocus();
}

void f_Export_FromHPGL::TakeEdit()
{
    if (!txt_GridEdit->isVisible())
        return;
    // Hiding comes before writing. If it hands the focus to the grid, the FocusIn branch of
    // eventFilter calls this method again, and that call returns at the visibility check.
    txt_GridEdit->hide();
    if (QTableWidgetItem *item = Grid->item(editRow, editColumn))
        item->setText(txt_GridEdit->text());
}

void f_Export_FromHPGL::MoveRow(int step)
{
    // The value is committed while its row is still current. The events of the focus change are
    // then handled before the current row is read.
    TakeEdit();
    Grid->setFocus();
    QCoreApplication::processEvents();
    const int row = Grid->currentRow() + step;
    // On the first or last row the step leads outside the grid and the current cell stays; the
    // edit has been committed all the same.
    if (row >= 0 && row < Grid->rowCount())
        Grid->setCurrentCell(row, Grid->currentColumn());
}

bool f_Export_FromHPGL::GridKey(QKeyEvent &key)
{
    // Keys that arrive before the focus has moved to the open editor belong to it.
    if (txt_GridEdit->isVisible()) {
        // sendEvent also runs the event filters, so EditKey sees the copy before the line edit
        // does. Enter, Esc or a comma typed early therefore acts as it would in the focused
        // editor.
        QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                       static_cast<quint16>(key.count()));
        QCoreApplication::sendEvent(txt_GridEdit, &copy);
        return true;
    }
    const bool valueCell = Grid->currentRow() >= 0 && Grid->currentColumn() >= firstValueColumn;
    const QString text = key.text();
    // Keys without text, such as the arrows, and Ctrl or Alt combinations stay with the table,
    // which uses them to move around.
    if (text.isEmpty() || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const char16_t code = text.front().unicode();
    // Esc and Tab do carry text, so they need their own test to get past the editor: Esc goes on
    // to the dialog and Tab to the next control.
    if (code == 27 || code == '\t')
        return false;
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    if (!valueCell) {
        // The number cell takes no typing; Enter goes on to the default button.
        return !enter;
    }
    // A typed character replaces the cell's content, while a blank, Enter or Backspace opens the
    // editor with the old text. On a cell with "100", the key 5 starts with "5" and Enter starts
    // with "100".
    if (code > 32) {
        StartEdit(code == ',' ? QStringLiteral(".") : text.left(1), false);
        return true;
    }
    StartEdit(QString(), true);
    return true;
}

bool f_Export_FromHPGL::EditKey(QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        TakeEdit();
        Grid->setFocus();
        return true;
    case Qt::Key_Escape:
        // Hiding first drops the text: when the grid then gets the focus, TakeEdit finds no
        // visible editor and writes nothing.
        txt_GridEdit->hide();
        Grid->setFocus();
        return true;
    case Qt::Key_Up:
        MoveRow(-1);
        return true;
    case Qt::Key_Down:
        MoveRow(1);
        return true;
    default:
        break;
    }
    // The point is inserted here and the key is reported as handled, so the line edit does not add
    // the comma too.
    if (key.text() == QStringLiteral(",")) {
        txt_GridEdit->insert(QStringLiteral("."));
        return true;
    }
    return false;
}

bool f_Export_FromHPGL::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txt_GridEdit) {
        if (event->type() == QEvent::KeyPress)
            return EditKey(*static_cast<QKeyEvent *>(event));
        // Enter and Esc belong to the box, not to the dialog's buttons.
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the ShortcutOverride makes Qt deliver the key as a normal KeyPress to the
            // editor, where EditKey handles it.
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
                event->accept();
                return true;
            }
        }
        return false;
    }
    if (watched == Grid) {
        if (event->type() == QEvent::KeyPress)
            return GridKey(*static_cast<QKeyEvent *>(event));
        // When the focus returns to the grid with the editor still open, the typed value is kept.
        if (event->type() == QEvent::FocusIn)
            TakeEdit();
        return false;
    }
    if (watched == Grid->viewport()) {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Clicks on a name are swallowed, so they neither move the current cell nor start an
            // edit.
            const QModelIndex index = Grid->indexAt(mouse->position().toPoint());
            if (index.isValid() && index.column() == nameColumn)
                return true;
            if (event->type() == QEvent::MouseButtonDblClick && index.isValid() &&
                index.column() >= firstValueColumn) {
                // StartEdit works on the current cell, so the clicked cell has to become current
                // first.
                Grid->setCurrentCell(index.row(), index.column());
                StartEdit(QString(), true);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void f_Export_FromHPGL::cmd_Cancel_Click()
{
    // With the editor hidden, no later focus change can write its text into the grid.
    txt_GridEdit->hide();
    reject();
}

void f_Export_FromHPGL::cmd_OK_Click()
{
    constexpr const char *where = "f_Export_FromHPGL.cmd_OK_Click";
    // A value still in the editor counts as typed.
    TakeEdit();
    std::string mode;
    trap::Step(where, __LINE__, [&] {
        mode = m_Registry::INIGetDefault(section, "Mode", "gcode");
        // Commas go only between cells, so six cells give six parts, as in "30,1,-1,100,630,5000",
        // which is the count Init_Grid expects. This happens before the target is asked for, so a
        // cancelled save dialog keeps the values.
        for (int row = 0; row < Grid->rowCount(); ++row) {
            std::string entry;
            for (int c = firstValueColumn; c < Grid->columnCount(); ++c) {
                if (c > firstValueColumn)
                    entry += ',';
                const QTableWidgetItem *item = Grid->item(row, c);
                entry += storedCell(item ? item->text() : QString());
            }
            const int layer = Grid->item(row, nameColumn)->data(layerRole).toInt();
            m_Registry::INIPut(section, "GCodeOut" + std::to_string(layer), entry);
        }
    });
    std::string target;
    int description = 0;
    if (mode == "gcode") {
        static const char *const styles[] = {"dina", "dinb", "dinc"};
        // An index of -1, meaning no selection, counts as the first style. Style 2 gives section
        // "dinc" and text 146.
        const int style = std::clamp(GCodeStilCombo->currentIndex(), 0, 2);
        target = styles[style];
        description = 144 + style;
    } else if (mode == "heidenhain") {
        target = mode;
        description = 147;
    } else if (mode == "iselncp") {
        target = mode;
        description = 198;
    }
    // The save dialog and processEvents handle other events, during which this dialog could be
    // destroyed. The pointer is then null and accept() is skipped.
    QPointer<f_Export_FromHPGL> self(this);
    hide();
    if (target.empty()) {
        accept();
        return;
    }
    std::string path;
    trap::Step(where, __LINE__, [&] {
        // Only the first extension of the list is used: "nc txt" gives "nc" and a filter ending in
        // " (*.nc)|*.nc|".
        const std::string extensions = m_Registry::INIGet(target, "Extensions");
        const std::string extension = QString::fromStdString(extensions)
                                          .split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                          .value(0)
                                          .toStdString();
        const std::string filter = m_App::LangStr[static_cast<std::size_t>(description)] + " (*." +
                                   extension + ")|*." + extension + "|";
        path = exporter::ExportSaveDialog(filter);
    });
    if (path.empty()) {
        if (self)
            accept();
        return;
    }
    QCoreApplication::processEvents();
    // The document is looked up after the pending events, since one of them may change which
    // document is active. Without one, nothing is written and the dialog just closes.
    QPointer<f_DOC> doc = m_Files::ActiveDocument();
    bool written = false;
    trap::Step(where, __LINE__, [&] {
        if (!doc)
            return;
        QApplication::beep();
        if (mode == "gcode") {
            written = exporter::ExportGCodeAusHPGL(*doc, path, target);
        } else if (mode == "heidenhain") {
            // Only the heidenhain writer also takes a text made from the document's file name; a
            // document without one passes an empty text.
            const std::string name = doc->Doc_FileFullName();
            const std::string base =
                name.empty() ? std::string() : m_Files::GetFileName(m_Files::GetBaseName(name));
            written = exporter::ExportHeidenHain(*doc, path, target, base);
        } else {
            written = exporter::ExportISEL(*doc, path, target);
        }
    });
    // Opening is offered only when the writer reported success.
    if (written)
        trap::Step(where, __LINE__, [&] { exporter::OfferOpen(path); });
    if (self)
        accept();
}
