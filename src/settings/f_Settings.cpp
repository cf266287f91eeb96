// The settings dialog: its form, page tree, captions, loading, OK, Apply and Cancel, the
// dialect pages and the pages of fonts, colours, OpenGL, tabs, paths and tool database.
#include "f_Settings.h"

#include "SettingsRules.h"
#include "u_TxtVal.h"

#include "core/ErrorTrap.h"
#include "core/MainWindowServices.h"
#include "core/UIText.h"
#include "core/m_App.h"
#include "core/m_File_SpecialFolder.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "core/m_Strings.h"
#include "core/m_UI.h"
#include "core/m_UI_Settings.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/com/Variant.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <cmath>

namespace {

// These names identify the failing handler in the trap's reports. Those of OK and Apply are also
// handed to RDisp and GrafikMachen as the origin of the call.
constexpr const char *okWhere = "f_Settings.cmd_OK_Click";
constexpr const char *applyWhere = "f_Settings.cmd_Apply_Click";
constexpr const char *colorsWhere = "f_Settings.Init_Colors";
constexpr const char *captionsWhere = "f_Settings.Init_Captions";
constexpr const char *loadWhere = "f_Settings.Form_Load";

// The dialog that exists at the moment, or null. The constructor sets it and the destructor clears
// it; the pointer does not own the dialog.
f_Settings *theDialog = nullptr;

// The pages' size and the tree's width in pixels.
constexpr int pageWidth = 540;
// Also the height of the tree. Init_Colors later gives the pages the tree's height, so the two
// stay level.
constexpr int pageHeight = 480;
constexpr int treeWidth = 210;

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

std::string ss(const QString &text)
{
    return text.toStdString();
}

// Hands the widget back with its own type, so creation and naming fit in one expression. The names
// matter: Init_Captions finds the labels and buttons by them, and a changed name loses its
// caption.
template <typename Widget> Widget *named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QPushButton *button(const QString &name, QWidget *parent)
{
    auto *b = named(new QPushButton(parent), name);
    // Enter belongs to OK wherever the focus is, so no other button takes it.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// The lowest byte is red and the third is blue: 0x56F389 gives red 0x89, green 0xF3 and blue 0x56.
// The top byte is ignored.
QColor colorOf(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The inverse of colorOf. The alpha part of the colour is dropped, so the top byte of the result
// is 0.
std::uint32_t bgrOf(const QColor &color)
{
    return std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8) |
           (std::uint32_t(color.blue()) << 16);
}

int check(const QCheckBox *box)
{
    return box->isChecked() ? 1 : 0;
}

void setCheck(QCheckBox *box, int value)
{
    box->setChecked(value != 0);
}

// A dialect flag as a check box shows it: ticked when not 0.
void setFlag(QCheckBox *box, std::int16_t value)
{
    box->setChecked(value != 0);
}

// The records hold -1 for on, the same value that the settings file uses, and not the 1 of the
// check states in the model.
std::int16_t flagOf(bool on)
{
    return on ? -1 : 0;
}

// The tree: index (position) 1 to 11, key, UI text, parent index (0 for the top level).
struct NodeRow
{
    // Equals the Tag property of the page that the node shows; a node whose key matches no page
    // would hide them all.
    const char *key;
    int text;
    // The parent is given by its position counted from 1 and must stand earlier in the table,
    // because InitTree creates the items from top to bottom.
    int parent;
};
// The position of a row is what the key "LastOption" stores, so inserting or moving rows changes
// which page an existing settings file opens. The pages for paths, tool database, simulation and
// DXF import have no row here, yet they are built, filled and read back like the others.
constexpr std::array<NodeRow, 11> treeRows = {{{"schriftart", 801, 0},
                                               {"syntaxfarben", 803, 1},
                                               {"editorverhalten", 804, 1},
                                               {"beidereingabe", 805, 1},
                                               {"appearance", 830, 0},
                                               {"opengl", 831, 5},
                                               {"tabs", 826, 5},
                                               {"dateizuordnung", 806, 0},
                                               {"programmverhalten", 810, 0},
                                               {"backplot", 812, 0},
                                               {"backplot_diverses", 814, 10}}};

// The pages: index and Tag.
struct PageRow
{
    int index;
    const char *tag;
};
constexpr std::array<PageRow, 15> pageRows = {{{0, "schriftart"},
                                               {1, "editorverhalten"},
                                               {2, "programmverhalten"},
                                               {3, "syntaxfarben"},
                                               {4, "dateizuordnung"},
                                               {5, "backplot"},
                                               {6, "pfade"},
                                               {7, "beidereingabe"},
                                               {8, "wdb"},
                                               {9, "simulation"},
                                               {10, "dxfimport"},
                                               {11, "backplot_diverses"},
                                               {12, "appearance"},
                                               {13, "opengl"},
                                               {31, "tabs"}}};

// The index is the item number in cbo_RotationAxis, and the empty text at 0 means that no letter
// is set. The order has to match the captions that Init_Captions puts into the combo.
constexpr std::array<const char *, 5> rotationLetters = {"", "A", "B", "U", "V"};
// The index is the icon size 0 to 3 as the model and the key "IconSize" use it, so size 1 is 32
// pixels.
constexpr std::array<int, 4> iconPixels = {24, 32, 48, 64};

// These are the four pages built with a dialect row, on which the shared dialect combo is shown.
bool isDialectPage(std::string_view key)
{
    return key == "syntaxfarben" || key == "dateizuordnung" || key == "backplot" ||
           key == "beidereingabe";
}

} // namespace

ColorSwatch::ColorSwatch(QWidget *parent) : QLabel(parent)
{
    setFrameShape(QFrame::Box);
    setFixedSize(48, 22);
    // Without this the label would not paint its Window colour, which is how showColor displays
    // the value.
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::showColor(std::uint32_t color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colorOf(color));
    setPalette(palette);
}

void ColorSwatch::mousePressEvent(QMouseEvent *event)
{
    // A left click with a handler is consumed here. Other buttons, and swatches without a handler,
    // get the normal label behaviour.
    if (event->button() == Qt::LeftButton && onClick) {
        event->accept();
        onClick();
        return;
    }
    QLabel::mousePressEvent(event);
}

// The order of the calls matters. The widgets must exist before they are connected, placed or
// named, and the combos need their items before showControls can select one. The model is loaded
// and shown next, then the dialect of the active document, and at the end the page that was open
// last time.
f_Settings::f_Settings(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("f_Settings"));
    theDialog = this;
    buildForm();
    connectControls();

    // Form_Load
    trap::Step(loadWhere, __LINE__,
               [&] { cmd_Dummy->move(-(cmd_Dummy->width() + 1000), 1000 - cmd_Dummy->height()); });
    // Keeps the graphics settings as they were before any change. The OK handler compares the live
    // record with this copy to decide whether to save it and update the views.
    trap::Step(loadWhere, __LINE__, [&] { m_VKT::LoadGraphicsSettings(GraphicsAtLoad); });
    Init_Colors();
    // Needs the position of the Cancel button, which Init_Colors has just set.
    trap::Step(loadWhere, __LINE__, [&] { m_Screen::FitDialogToControl(*this, *cmd_Cancel); });
    Init_Captions();
    InitTree();
    InitIconBars();
    // While this is set, the change signals of the word lists do not write into the records. It
    // has to be false again before cbo_Stil_Click below, which returns at once otherwise.
    Loading = true;
    settings::LoadOptions(Model);
    showControls();
    Loading = false;
    trap::Step(loadWhere, __LINE__, [&] {
        // Setting the index from code does not raise the activated signal, so the handler is
        // called by hand to fill the dialect pages.
        cbo_Stil->setCurrentIndex(settings::ActiveStilIndex());
        cbo_Stil_Click();
    });
    trap::Step(loadWhere, __LINE__, [&] {
        std::string stored = m_Registry::INIGet("Window", "LastOption");
        const QString trimmed = qs(stored).trimmed();
        if (trimmed.isEmpty())
            return;
        // The stored text is read as a number, so " 5 " selects node 5. An empty text or a number
        // outside 1 to 11 leaves the dialog without an open page.
        const std::int32_t node = settings::Rounded(m_Strings::Val(ss(trimmed)));
        if (node < 1 || node > int(treeRows.size()))
            return;
        QTreeWidgetItem *item = nullptr;
        // The iterator walks all levels of the tree, so the child nodes are found as well as the
        // top ones.
        for (QTreeWidgetItemIterator it(tv_Einstellungen); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toInt() == node)
                item = *it;
        }
        if (!item)
            return;
        tv_Einstellungen_NodeClick(item);
        // The page is already shown by the direct call above. The signals are blocked while the
        // node gets selected, because the selection would run the same handler a second time.
        const QSignalBlocker quiet(tv_Einstellungen);
        tv_Einstellungen->setCurrentItem(item);
        item->setSelected(true);
        // This button was moved out of sight earlier: with a width of 60 its x is -1060. Giving it
        // the focus keeps the focus mark off the visible controls.
        cmd_Dummy->setFocus();
    });
}

f_Settings::~f_Settings()
{
    // The child widgets are destroyed only after this body, when the members of the dialog are
    // already gone. A signal sent by one of them during that time, such as a selection change in
    // the tree, would otherwise reach a handler of a half-destroyed object.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
    // Form_Unload
    m_Screen::DialogJumped = false;
    // Clears the pointer only if it still means this dialog, so a second one created in the
    // meantime stays reachable.
    if (theDialog == this)
        theDialog = nullptr;
}

f_Settings *f_Settings::instance()
{
    return theDialog;
}

// Blocks until the dialog closes and then destroys it, so a pointer taken from instance() is good
// only during this call. When showModal is set, it is called in place of exec().
void f_Settings::run(QWidget *owner)
{
    f_Settings dialog(owner);
    if (showModal)
        showModal(dialog);
    else
        dialog.exec();
}

// ---------------------------------------------------------------------------------------
// The form

void f_Settings::buildForm()
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    tv_Einstellungen = named(new QTreeWidget(this), QStringLiteral("tv_Einstellungen"));
    tv_Einstellungen->setHeaderHidden(true);
    tv_Einstellungen->setColumnCount(1);
    tv_Einstellungen->setRootIsDecorated(true);
    tv_Einstellungen->setGeometry(8, 8, treeWidth, pageHeight);

    // Created without the button helper, because that takes away the default role which OK alone
    // has to keep.
    cmd_OK = named(new QPushButton(this), QStringLiteral("cmd_OK"));
    cmd_OK->setDefault(true);
    cmd_OK->setAutoDefault(true);
    cmd_Cancel = button(QStringLiteral("cmd_Cancel"), this);
    cmd_Cancel->setProperty("Tag", QStringLiteral("jump"));
    cmd_Dummy = button(QStringLiteral("cmd_Dummy"), this);
    cmd_Dummy->resize(60, 23);
    for (QPushButton *b : {cmd_OK, cmd_Cancel})
        b->resize(96, 28);

    // Every page: a header and a body laid out top to bottom.
    const auto page = [this](int index, const char *tag) {
        // Creates one page, hidden, and returns the layout for its body. The index ends up in the
        // object names and in the arrays, and the tag is what the tree handler compares with the
        // key of a node.
        auto *p = named(new QWidget(this), QStringLiteral("pic(%1)").arg(index));
        p->setProperty("Tag", QString::fromLatin1(tag));
        p->resize(pageWidth, pageHeight);
        auto *column = new QVBoxLayout(p);
        column->setContentsMargins(0, 0, 0, 0);
        auto *header = named(new QLabel(p), QStringLiteral("lbl_help(%1)").arg(index));
        QFont bold = header->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.15);
        header->setFont(bold);
        header->setFrameShape(QFrame::StyledPanel);
        header->setMinimumHeight(26);
        column->addWidget(header);
        auto *body = new QVBoxLayout;
        body->setContentsMargins(8, 6, 8, 6);
        column->addLayout(body, 1);
        // The page numbers leave a gap between 13 and 31, so the slots in between hold no page.
        // Loops over pic therefore test each pointer for null.
        pic[std::size_t(index)] = p;
        lbl_help[std::size_t(index)] = header;
        p->hide();
        return body;
    };
    const auto label = [](const char *name, QWidget *parent) {
        return named(new QLabel(parent), QString::fromLatin1(name));
    };
    const auto checkBox = [](const char *name, QWidget *parent) {
        return named(new QCheckBox(parent), QString::fromLatin1(name));
    };
    const auto lineEdit = [](const char *name, QWidget *parent) {
        return named(new QLineEdit(parent), QString::fromLatin1(name));
    };
    const auto combo = [](const char *name, QWidget *parent) {
        return named(new QComboBox(parent), QString::fromLatin1(name));
    };
    // The dialect label sits in the first row of each dialect page; the dialect combo is
    // placed beside it.
    const auto dialectRow = [&](QVBoxLayout *body, int index, std::size_t slot) {
        // The index is the page and the slot is the place in lbl_Stil: pages 3, 4, 5 and 7 use the
        // slots 0 to 3. The combo itself is no part of this row, so a space of 200 pixels, its
        // fixed width, is reserved for it.
        auto *row = new QHBoxLayout;
        lbl_Stil[slot] = label("lbl_Stil", pic[std::size_t(index)]);
        // A fixed width keeps the combo at the same place in any language, since placeDialectCombo
        // adds this width to the position of the label.
        lbl_Stil[slot]->setFixedWidth(110);
        row->addWidget(lbl_Stil[slot]);
        row->addSpacing(200);
        row->addStretch(1);
        body->addLayout(row);
    };

    // Page 0: font.
    {
        QVBoxLayout *body = page(0, "schriftart");
        QWidget *p = pic[0];
        lbl_Schriftart = label("lbl_Schriftart", p);
        lbl_Groesse = label("lbl_Groesse", p);
        FontCombo1 = named(new QFontComboBox(p), QStringLiteral("FontCombo1"));
        FontCombo1->setEditable(false);
        cbo_FontSize = combo("cbo_FontSize", p);
        cbo_FontSize->setMinimumWidth(70);
        auto *grid = new QGridLayout;
        grid->addWidget(lbl_Schriftart, 0, 0);
        grid->addWidget(lbl_Groesse, 0, 1);
        grid->addWidget(FontCombo1, 1, 0);
        grid->addWidget(cbo_FontSize, 1, 1);
        grid->setColumnStretch(0, 1);
        body->addLayout(grid);
        lbl_Vorschau = label("lbl_Vorschau", p);
        body->addSpacing(10);
        body->addWidget(lbl_Vorschau);
        lbl_FontVorschau = label("lbl_FontVorschau", p);
        lbl_FontVorschau->setFrameShape(QFrame::Box);
        lbl_FontVorschau->setAutoFillBackground(true);
        // Black on white is set explicitly, so the preview does not follow the colours of the
        // dialog around it.
        QPalette white = lbl_FontVorschau->palette();
        white.setColor(QPalette::Window, Qt::white);
        white.setColor(QPalette::WindowText, Qt::black);
        lbl_FontVorschau->setPalette(white);
        lbl_FontVorschau->setText(
            QStringLiteral("N10 G01 X12.5 Y-3.75 F200\nN20 G02 X20 Y0 I5 J0"));
        lbl_FontVorschau->setMinimumHeight(120);
        lbl_FontVorschau->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lbl_FontVorschau->setMargin(6);
        body->addWidget(lbl_FontVorschau);
        body->addStretch(1);
    }

    // Page 1: editor behaviour.
    {
        QVBoxLayout *body = page(1, "editorverhalten");
        chk_ExterneAenderung = checkBox("chk_ExterneAenderung", pic[1]);
        chk_YellowLine = checkBox("chk_YellowLine", pic[1]);
        chk_LineNumbering = checkBox("chk_LineNumbering", pic[1]);
        for (QCheckBox *box : {chk_ExterneAenderung, chk_YellowLine, chk_LineNumbering})
            body->addWidget(box);
        body->addStretch(1);
    }

    // Page 2: program behaviour.
    {
        QVBoxLayout *body = page(2, "programmverhalten");
        chk_NeuesDokument = checkBox("chk_NeuesDokument", pic[2]);
        chk_PfadInFenstertitel = checkBox("chk_PfadInFenstertitel", pic[2]);
        chk_PfadInReiter = checkBox("chk_PfadInReiter", pic[2]);
        for (QCheckBox *box : {chk_NeuesDokument, chk_PfadInFenstertitel, chk_PfadInReiter})
            body->addWidget(box);
        body->addStretch(1);
    }

    // Page 3: word lists.
    {
        QVBoxLayout *body = page(3, "syntaxfarben");
        dialectRow(body, 3, 0);
        lbl_EinzelneWoerter = label("lbl_EinzelneWoerter", pic[3]);
        lbl_WoerterGruppe2 = label("lbl_WoerterGruppe2", pic[3]);
        lbl_Kommentarzeichen = label("lbl_Kommentarzeichen", pic[3]);
        // The boxes are numbered from 1, so slot 0 stays empty and the label and the box share one
        // index.
        const std::array<QLabel *, 4> labels = {nullptr, lbl_EinzelneWoerter, lbl_WoerterGruppe2,
                                                lbl_Kommentarzeichen};
        for (std::size_t i = 1; i <= 3; ++i) {
            txt_SyntaxWoerter[i] =
                named(new QPlainTextEdit(pic[3]), QStringLiteral("txt_SyntaxWoerter(%1)").arg(i));
            // Tab moves on to the next control instead of entering a tab character. The event
            // filter below lets Enter press OK instead of starting a new line.
            txt_SyntaxWoerter[i]->setTabChangesFocus(true);
            txt_SyntaxWoerter[i]->installEventFilter(this);
            body->addWidget(labels[i]);
            body->addWidget(txt_SyntaxWoerter[i], 1);
        }
    }

    // Page 4: file extensions.
    {
        QVBoxLayout *body = page(4, "dateizuordnung");
        dialectRow(body, 4, 1);
        lbl_Extensions = label("lbl_Extensions", pic[4]);
        lbl_Extensions->setWordWrap(true);
        txt_Extensions = lineEdit("txt_Extensions", pic[4]);
        body->addSpacing(8);
        body->addWidget(lbl_Extensions);
        body->addWidget(txt_Extensions);
        body->addStretch(1);
    }

    // Page 5: interpretation.
    {
        QVBoxLayout *body = page(5, "backplot");
        QWidget *p = pic[5];
        dialectRow(body, 5, 2);
        auto *grid = new QGridLayout;
        // Counts the grid rows: the last widget placed in a row raises it, so a new line of
        // controls can be inserted without renumbering those below.
        int row = 0;
        lbl_Ebene = label("lbl_Ebene", p);
        cbo_Ebene = combo("cbo_Ebene", p);
        grid->addWidget(lbl_Ebene, row, 0);
        grid->addWidget(cbo_Ebene, row++, 1, 1, 3);

        lbl_Bezeichner = label("lbl_Bezeichner", p);
        auto *axes = named(new QWidget(p), QStringLiteral("pic_Achsbezeichner"));
        auto *axesRow = new QHBoxLayout(axes);
        axesRow->setContentsMargins(0, 0, 0, 0);
        // The boxes stand for X, Y, Z, I, J and K in this order. txt_G1n_Change and cbo_Stil_Click
        // address them by these positions.
        for (std::size_t i = 0; i < txt_G1n.size(); ++i) {
            txt_G1n[i] = named(new QLineEdit(axes), QStringLiteral("txt_G1n(%1)").arg(i));
            txt_G1n[i]->setFixedWidth(34);
            axesRow->addWidget(txt_G1n[i]);
        }
        axesRow->addStretch(1);
        grid->addWidget(lbl_Bezeichner, row, 0);
        grid->addWidget(axes, row++, 1, 1, 3);

        lbl_RotationAxis = label("lbl_RotationAxis", p);
        cbo_RotationAxis = combo("cbo_RotationAxis", p);
        chk_ReverseAngle = checkBox("chk_ReverseAngle", p);
        grid->addWidget(lbl_RotationAxis, row, 0);
        grid->addWidget(cbo_RotationAxis, row, 1);
        grid->addWidget(chk_ReverseAngle, row++, 2, 1, 2);

        lbl_StartPunkt = label("lbl_StartPunkt", p);
        auto *start = new QHBoxLayout;
        const std::array<const char *, 3> startLabels = {"lbl_X", "lbl_Y", "lbl_Z"};
        const std::array<const char *, 3> startNames = {"txt_StartX", "txt_StartY", "txt_StartZ"};
        // The three boxes are built in one loop and handed to their members afterwards. The filter
        // installed on them restricts what can be typed, see eventFilter.
        std::array<QLineEdit *, 3> startBoxes{};
        for (std::size_t i = 0; i < 3; ++i) {
            start->addWidget(label(startLabels[i], p));
            startBoxes[i] = lineEdit(startNames[i], p);
            startBoxes[i]->installEventFilter(this);
            start->addWidget(startBoxes[i]);
        }
        txt_StartX = startBoxes[0];
        txt_StartY = startBoxes[1];
        txt_StartZ = startBoxes[2];
        grid->addWidget(lbl_StartPunkt, row, 0);
        grid->addLayout(start, row++, 1, 1, 3);

        lbl_Codes = label("lbl_Codes", p);
        QFont bold = lbl_Codes->font();
        bold.setBold(true);
        lbl_Codes->setFont(bold);
        grid->addWidget(lbl_Codes, row++, 0, 1, 4);
        txt_WerkzeugCode = lineEdit("txt_WerkzeugCode", p);
        txt_VorschubCode = lineEdit("txt_VorschubCode", p);
        txt_DrehzahlCode = lineEdit("txt_DrehzahlCode", p);
        const std::array<std::pair<const char *, QLineEdit *>, 3> codes = {
            {{"lbl_WerkzeugCode", txt_WerkzeugCode},
             {"lbl_VorschubCode", txt_VorschubCode},
             {"lbl_DrehzahlCode", txt_DrehzahlCode}}};
        auto *codeRow = new QHBoxLayout;
        for (const auto &[name, box] : codes) {
            codeRow->addWidget(label(name, p));
            box->setFixedWidth(60);
            codeRow->addWidget(box);
            codeRow->addSpacing(8);
        }
        codeRow->addStretch(1);
        grid->addLayout(codeRow, row++, 0, 1, 4);

        lbl_BogenAuswertung = label("lbl_BogenAuswertung", p);
        lbl_BogenAuswertung->setFont(bold);
        grid->addWidget(lbl_BogenAuswertung, row++, 0, 1, 4);
        grid->addWidget(label("lbl_Interpolation", p), row, 0);
        cbo_Bogen = combo("cbo_Bogen", p);
        grid->addWidget(cbo_Bogen, row++, 1, 1, 3);
        chk_VollKreis = checkBox("chk_VollKreis", p);
        chk_BogenTausch = checkBox("chk_BogenTausch", p);
        grid->addWidget(chk_VollKreis, row++, 0, 1, 4);
        grid->addWidget(chk_BogenTausch, row++, 0, 1, 4);
        grid->addWidget(label("lbl_BogenSkalierung", p), row, 0);
        txt_BogenSkalierung = lineEdit("txt_BogenSkalierung", p);
        grid->addWidget(txt_BogenSkalierung, row++, 1);
        auto *fastFeed = label("lbl_EilgangAb", p);
        fastFeed->setWordWrap(true);
        grid->addWidget(fastFeed, row, 0);
        txt_EilgangAb = lineEdit("txt_EilgangAb", p);
        grid->addWidget(txt_EilgangAb, row++, 1);
        grid->addWidget(label("lbl_Skalierung", p), row, 0);
        txt_Skalierung = lineEdit("txt_Skalierung", p);
        grid->addWidget(txt_Skalierung, row++, 1);
        grid->setColumnStretch(3, 1);
        body->addLayout(grid);
        body->addStretch(1);
        auto *applyRow = new QHBoxLayout;
        applyRow->addStretch(1);
        // Apply sits on this page only, where a changed value can be judged at once by
        // interpreting the active document again.
        cmd_Apply = button(QStringLiteral("cmd_Apply"), p);
        cmd_Apply->setMinimumWidth(96);
        applyRow->addWidget(cmd_Apply);
        body->addLayout(applyRow);
    }

    // Page 6: paths.
    {
        QVBoxLayout *body = page(6, "pfade");
        auto *grid = new QGridLayout;
        for (std::size_t i = 0; i < 3; ++i) {
            lbl_Pfade[i] = named(new QLabel(pic[6]), QStringLiteral("lbl_Pfade(%1)").arg(i));
            txt_Pfade[i] = named(new QLineEdit(pic[6]), QStringLiteral("txt_Pfade(%1)").arg(i));
            cmd_Pfade[i] = button(QStringLiteral("cmd_Pfade(%1)").arg(i), pic[6]);
            cmd_Pfade[i]->setText(QStringLiteral("..."));
            // A path takes two grid rows, the label at 2 * i and the box with its button at 2 * i
            // + 1, so the third path uses rows 4 and 5.
            grid->addWidget(lbl_Pfade[i], int(2 * i), 0, 1, 2);
            grid->addWidget(txt_Pfade[i], int(2 * i + 1), 0);
            grid->addWidget(cmd_Pfade[i], int(2 * i + 1), 1);
        }
        body->addLayout(grid);
        // The fourth label has no box; it is a text under the three paths and may wrap.
        lbl_Pfade[3] = named(new QLabel(pic[6]), QStringLiteral("lbl_Pfade(3)"));
        lbl_Pfade[3]->setWordWrap(true);
        body->addWidget(lbl_Pfade[3]);
        body->addStretch(1);
    }

    // Page 7: typing aids.
    {
        QVBoxLayout *body = page(7, "beidereingabe");
        dialectRow(body, 7, 3);
        chk_KommaZuPunkt = checkBox("chk_KommaZuPunkt", pic[7]);
        chk_ZuNullWandeln = checkBox("chk_ZuNullWandeln", pic[7]);
        chk_ImmerGross = checkBox("chk_ImmerGross", pic[7]);
        lbl_ImmerGross = label("lbl_ImmerGross", pic[7]);
        txt_ImmerGross = lineEdit("txt_ImmerGross", pic[7]);
        body->addSpacing(8);
        for (QWidget *w :
             std::initializer_list<QWidget *>{chk_KommaZuPunkt, chk_ZuNullWandeln, chk_ImmerGross,
                                              lbl_ImmerGross, txt_ImmerGross})
            body->addWidget(w);
        body->addStretch(1);
    }

    // Page 8: tool database.
    {
        QVBoxLayout *body = page(8, "wdb");
        auto *group = new QButtonGroup(pic[8]);
        for (std::size_t i = 0; i < 3; ++i) {
            opt_WDB[i] = named(new QRadioButton(pic[8]), QStringLiteral("opt_WDB(%1)").arg(i));
            // The id in the group equals the index of the option, which is also the number stored
            // under the key "FTD".
            group->addButton(opt_WDB[i], int(i));
        }
        chk_WDB = checkBox("chk_WDB", pic[8]);
        body->addWidget(opt_WDB[0]);
        body->addWidget(opt_WDB[1]);
        // The check box is indented below option 1, because it can be used only while that option
        // is selected.
        auto *indent = new QHBoxLayout;
        indent->addSpacing(24);
        indent->addWidget(chk_WDB);
        body->addLayout(indent);
        body->addWidget(opt_WDB[2]);
        auto *fileRow = new QHBoxLayout;
        txt_WDB = lineEdit("txt_WDB", pic[8]);
        cmd_WDB = button(QStringLiteral("cmd_WDB"), pic[8]);
        cmd_WDB->setText(QStringLiteral("..."));
        fileRow->addWidget(txt_WDB);
        fileRow->addWidget(cmd_WDB);
        body->addLayout(fileRow);
        body->addStretch(1);
    }

    // Page 9: simulation.
    {
        QVBoxLayout *body = page(9, "simulation");
        auto *grid = new QGridLayout;
        for (std::size_t i = 0; i < 2; ++i) {
            txt_Aufloesung[i] =
                named(new u_TxtVal(pic[9]), QStringLiteral("txt_Aufloesung(%1)").arg(i));
            txt_Aufloesung[i]->SetStellen(4);
        }
        txt_LaufzeitKorrektur =
            named(new u_TxtVal(pic[9]), QStringLiteral("txt_LaufzeitKorrektur"));
        txt_LaufzeitKorrektur->SetStellen(4);
        for (u_TxtVal *box : {txt_Aufloesung[0], txt_Aufloesung[1], txt_LaufzeitKorrektur})
            box->setMinimumHeight(24);
        std::array<QLabel *, 6> sim{};
        for (std::size_t i = 0; i < sim.size(); ++i)
            sim[i] = named(new QLabel(pic[9]), QStringLiteral("lbl_Simulation(%1)").arg(i));
        // The labels are placed by their numbers and not in sequence: 4 is the heading, 0 and 1
        // enclose the first box, 2 and 3 the second, and 5 heads the factor below.
        grid->addWidget(sim[4], 0, 0, 1, 3);
        grid->addWidget(sim[0], 1, 0);
        grid->addWidget(txt_Aufloesung[0], 1, 1);
        grid->addWidget(sim[1], 1, 2);
        grid->addWidget(sim[2], 2, 0);
        grid->addWidget(txt_Aufloesung[1], 2, 1);
        grid->addWidget(sim[3], 2, 2);
        grid->addWidget(sim[5], 3, 0, 1, 3);
        auto *factor0 = named(new QLabel(pic[9]), QStringLiteral("lbl_LaufzeitKorrektur(0)"));
        auto *factor1 = named(new QLabel(pic[9]), QStringLiteral("lbl_LaufzeitKorrektur(1)"));
        grid->addWidget(factor0, 4, 0);
        grid->addWidget(txt_LaufzeitKorrektur, 4, 1);
        grid->addWidget(factor1, 4, 2);
        body->addLayout(grid);
        body->addStretch(1);
    }

    // Page 10: DXF import.
    {
        QVBoxLayout *body = page(10, "dxfimport");
        chk_DXF_PolyLinienAuslassen = checkBox("chk_DXF_PolyLinienAuslassen", pic[10]);
        chk_DXF_Nur_Elemente = checkBox("chk_DXF_Nur_Elemente", pic[10]);
        body->addWidget(chk_DXF_PolyLinienAuslassen);
        body->addWidget(chk_DXF_Nur_Elemente);
        body->addStretch(1);
    }

    // Page 11: automatic re-interpretation.
    {
        QVBoxLayout *body = page(11, "backplot_diverses");
        chk_BackplotRefresh = checkBox("chk_BackplotRefresh", pic[11]);
        chk_BackplotRefreshSingle = checkBox("chk_BackplotRefreshSingle", pic[11]);
        body->addWidget(chk_BackplotRefresh);
        body->addWidget(chk_BackplotRefreshSingle);
        auto *row = new QHBoxLayout;
        auto *before =
            named(new QLabel(pic[11]), QStringLiteral("lbl_BackplotManuellAktualisieren(0)"));
        auto *after =
            named(new QLabel(pic[11]), QStringLiteral("lbl_BackplotManuellAktualisieren(1)"));
        txt_BackplotSchwelle = named(new QSpinBox(pic[11]), QStringLiteral("txt_BackplotSchwelle"));
        // These are the limits that LoadOptions applies to the stored text, so the box can take a
        // loaded value without changing it.
        txt_BackplotSchwelle->setRange(1000, 1000000);
        txt_BackplotSchwelle->setSingleStep(1000);
        txt_BackplotSchwelle->setGroupSeparatorShown(false);
        row->addWidget(before);
        row->addWidget(txt_BackplotSchwelle);
        row->addWidget(after);
        row->addStretch(1);
        body->addSpacing(8);
        body->addLayout(row);
        body->addStretch(1);
    }

    // Page 12: appearance.
    {
        QVBoxLayout *body = page(12, "appearance");
        QWidget *p = pic[12];
        auto *heading = label("lbl_AktuelleFarben", p);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        body->addWidget(heading);
        auto *grid = new QGridLayout;
        // Starts at 1, because the swatch with index 0 does not exist; the array keeps the slot so
        // that the numbers in the names and in the model agree.
        for (std::size_t i = 1; i <= 2; ++i)
            lbl_Background[i] =
                named(new ColorSwatch(p), QStringLiteral("lbl_Background(%1)").arg(i));
        lbl_AnimationColor = named(new ColorSwatch(p), QStringLiteral("lbl_AnimationColor"));
        for (std::size_t i = 0; i < 2; ++i)
            lbl_DotEnd[i] = named(new ColorSwatch(p), QStringLiteral("lbl_DotEnd(%1)").arg(i));
        spn_DotEnd = named(new QSpinBox(p), QStringLiteral("spn_DotEnd"));
        // The box also limits loaded values: a stored width of 15 is shown as 10, and that is what
        // readControls takes back on OK.
        spn_DotEnd->setRange(1, 10);
        spn_DotEnd->setFixedWidth(60);
        grid->addWidget(named(new QLabel(p), QStringLiteral("lbl_FarbElement(0)")), 0, 0);
        grid->addWidget(lbl_Background[1], 0, 1);
        grid->addWidget(lbl_Background[2], 0, 2);
        grid->addWidget(named(new QLabel(p), QStringLiteral("lbl_FarbElement(1)")), 1, 0);
        grid->addWidget(lbl_AnimationColor, 1, 1);
        grid->addWidget(named(new QLabel(p), QStringLiteral("lbl_FarbElement(5)")), 2, 0);
        grid->addWidget(lbl_DotEnd[0], 2, 1);
        grid->addWidget(lbl_DotEnd[1], 2, 2);
        grid->addWidget(spn_DotEnd, 2, 3);
        auto *origin = named(new QLabel(p), QStringLiteral("lbl_LineWidth(6)"));
        origin->setFont(bold);
        grid->addWidget(origin, 3, 0, 1, 4);
        spn_OriginLinesWidth = named(new QSpinBox(p), QStringLiteral("spn_OriginLinesWidth"));
        spn_OriginLinesWidth->setRange(1, 10);
        spn_OriginLinesWidth->setFixedWidth(60);
        grid->addWidget(named(new QLabel(p), QStringLiteral("lbl_LineWidth(4)")), 4, 0);
        grid->addWidget(spn_OriginLinesWidth, 4, 1);
        cbo_Extension = combo("cbo_Extension", p);
        grid->addWidget(named(new QLabel(p), QStringLiteral("lbl_LineWidth(5)")), 5, 0);
        cbo_Extension->setFixedWidth(60);
        grid->addWidget(cbo_Extension, 5, 1);
        grid->setColumnStretch(4, 1);
        grid->setVerticalSpacing(8);
        body->addLayout(grid);
        body->addStretch(1);
        cmd_AppearanceStandard = button(QStringLiteral("cmd_AppearanceStandard"), p);
        auto *row = new QHBoxLayout;
        row->addWidget(cmd_AppearanceStandard);
        row->addStretch(1);
        body->addLayout(row);
    }

    // Page 13: OpenGL.
    {
        QVBoxLayout *body = page(13, "opengl");
        QWidget *p = pic[13];
        for (std::size_t i = 0; i < 3; ++i)
            lbl_AntiAlias[i] = named(new QLabel(p), QStringLiteral("lbl_AntiAlias(%1)").arg(i));
        QFont bold = lbl_AntiAlias[1]->font();
        bold.setBold(true);
        for (std::size_t i : {0u, 1u})
            lbl_AntiAlias[i]->setFont(bold);
        lbl_AntiAlias[2]->setWordWrap(true);
        lbl_AntiAlias[2]->setFrameShape(QFrame::StyledPanel);
        lbl_AntiAlias[2]->setMinimumHeight(60);
        lbl_AntiAlias[2]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lbl_AntiAlias[2]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        chk_OpenGLUseHardware = checkBox("chk_OpenGLUseHardware", p);
        cbo_AA = combo("cbo_AA", p);
        body->addWidget(lbl_AntiAlias[1]);
        body->addWidget(lbl_AntiAlias[2]);
        body->addWidget(chk_OpenGLUseHardware);
        body->addWidget(lbl_AntiAlias[0]);
        body->addWidget(cbo_AA);

        // The ranges have at most five positions, so a page step of 1 keeps a click beside the
        // handle from jumping over one.
        const auto slider = [&](const char *name, int low, int high) {
            auto *s = named(new QSlider(Qt::Horizontal, p), QString::fromLatin1(name));
            s->setRange(low, high);
            s->setPageStep(1);
            s->setTickPosition(QSlider::TicksBelow);
            s->setTickInterval(1);
            return s;
        };
        auto *arcHeading = named(new QLabel(p), QStringLiteral("lbl_KreisAufloesung(2)"));
        arcHeading->setFont(bold);
        body->addSpacing(6);
        body->addWidget(arcHeading);
        // The positions 0 to 4 are those that LoadOptions derives from the resolution, where 4
        // belongs to the smallest value.
        sld_KreisAufloesung = slider("sld_KreisAufloesung", 0, 4);
        body->addWidget(sld_KreisAufloesung);
        auto *arcEnds = new QHBoxLayout;
        arcEnds->addWidget(named(new QLabel(p), QStringLiteral("lbl_KreisAufloesung(0)")));
        arcEnds->addStretch(1);
        arcEnds->addWidget(named(new QLabel(p), QStringLiteral("lbl_KreisAufloesung(1)")));
        body->addLayout(arcEnds);

        auto *widthHeading = named(new QLabel(p), QStringLiteral("lbl_LineWidth(0)"));
        widthHeading->setFont(bold);
        body->addSpacing(6);
        body->addWidget(widthHeading);
        sld_LineWidth = slider("sld_LineWidth", 1, 3);
        body->addWidget(sld_LineWidth);
        auto *widths = new QHBoxLayout;
        // A stretch before the second and the third label spreads the three texts over the width,
        // so they stand below the three slider positions.
        for (int i = 1; i <= 3; ++i) {
            if (i > 1)
                widths->addStretch(1);
            auto *l = named(new QLabel(p), QStringLiteral("lbl_LineWidth(%1)").arg(i));
            widths->addWidget(l);
        }
        body->addLayout(widths);
        body->addStretch(1);
        cmd_AppearanceStandard2 = button(QStringLiteral("cmd_AppearanceStandard2"), p);
        auto *row = new QHBoxLayout;
        row->addWidget(cmd_AppearanceStandard2);
        row->addStretch(1);
        body->addLayout(row);
    }

    // Page 31: tabs and icon size.
    {
        QVBoxLayout *body = page(31, "tabs");
        QWidget *p = pic[31];
        auto *heading = named(new QLabel(p), QStringLiteral("lbl_Tabs(0)"));
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        body->addWidget(heading);
        auto *row = new QHBoxLayout;
        row->addWidget(named(new QLabel(p), QStringLiteral("lbl_Tabs(5)")));
        sld_Tabs = named(new QSlider(Qt::Horizontal, p), QStringLiteral("sld_Tabs"));
        sld_Tabs->setRange(1, 5);
        sld_Tabs->setPageStep(1);
        sld_Tabs->setTickPosition(QSlider::TicksBelow);
        sld_Tabs->setTickInterval(1);
        row->addWidget(sld_Tabs, 1);
        body->addLayout(row);
        auto *icons = named(new QLabel(p), QStringLiteral("lbl_Tabs(4)"));
        icons->setFont(bold);
        body->addSpacing(8);
        body->addWidget(icons);
        auto *bars = new QHBoxLayout;
        bars->setSpacing(4);
        // The four buttons sit on separate tool bars, so it takes a common group to make pressing
        // one release the others.
        auto *group = new QActionGroup(p);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
        for (std::size_t i = 0; i < tbr.size(); ++i) {
            tbr[i] = named(new QToolBar(p), QStringLiteral("tbr_%1").arg(iconPixels[i]));
            tbr[i]->setMovable(false);
            tbr[i]->setFloatable(false);
            // All four actions have the same object name. They have to be reached through the
            // array or their tool bar, not by a search for the name.
            tbr_cad_new[i] = named(new QAction(tbr[i]), QStringLiteral("cad_new"));
            tbr_cad_new[i]->setCheckable(true);
            group->addAction(tbr_cad_new[i]);
            bars->addWidget(tbr[i], 0, Qt::AlignBottom);
        }
        bars->addStretch(1);
        body->addLayout(bars);
        chk_AutoScroll = checkBox("chk_AutoScroll", p);
        body->addSpacing(8);
        body->addWidget(chk_AutoScroll);
        body->addStretch(1);
        cmd_TabsStandard = button(QStringLiteral("cmd_TabsStandard"), p);
        auto *defaults = new QHBoxLayout;
        defaults->addWidget(cmd_TabsStandard);
        defaults->addStretch(1);
        body->addLayout(defaults);
    }

    // One combo serves all four dialect pages. It is a child of the dialog and not of a page,
    // because it would disappear with its page otherwise. The tree handler shows, places and hides
    // it.
    cbo_Stil = combo("cbo_Stil", this);
    cbo_Stil->setFixedWidth(200);
    cbo_Stil->hide();
}

// Nearly all the value controls are connected to signals that only the user causes: activated,
// clicked and textEdited. Code can therefore fill them without writing to the model. Dialect
// values go into the shown record at once, because the same widgets serve all seven dialects; most
// other values stay in their widgets until readControls collects them.
void f_Settings::connectControls()
{
    // Covers the mouse and the keyboard alike. A cleared selection, as InitTree leaves it, is
    // ignored, so the page shown stays.
    connect(tv_Einstellungen, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem *> selected = tv_Einstellungen->selectedItems();
        if (!selected.isEmpty())
            tv_Einstellungen_NodeClick(selected.front());
    });
    connect(cmd_OK, &QPushButton::clicked, this, &f_Settings::cmd_OK_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &f_Settings::cmd_Cancel_Click);
    connect(cmd_Apply, &QPushButton::clicked, this, &f_Settings::cmd_Apply_Click);
    connect(cbo_Stil, &QComboBox::activated, this, [this] { cbo_Stil_Click(); });

    // The dialect pages write the shown record on user changes only.
    connect(cbo_Ebene, &QComboBox::activated, this, [this](int item) {
        // The first item stands for -1 and the others for their own number, so item 3 stores 3.
        // cbo_Stil_Click does the reverse.
        shownRecord().NCStandardPlane = std::int16_t(item == 0 ? -1 : item);
    });
    for (QLineEdit *box : txt_G1n)
        connect(box, &QLineEdit::textEdited, this, [this] { txt_G1n_Change(); });
    connect(cbo_RotationAxis, &QComboBox::activated, this, [this](int item) {
        // The item number is checked against the table first; an index outside it stores an empty
        // letter.
        shownRecord().Axis4Char =
            item >= 0 && item < int(rotationLetters.size()) ? rotationLetters[item] : "";
    });
    connect(chk_ReverseAngle, &QCheckBox::clicked, this,
            [this](bool on) { shownRecord().Axis4Reverse = flagOf(on); });
    // The field is given as a member pointer and applied to shownRecord() at the moment of the
    // edit, so the same connection follows a change of dialect. With dot set, "1,5" is read as
    // 1.5; without it the reading stops at the comma and gives 1.
    const auto number = [this](QLineEdit *box, double settings::DialectOptions::*field, bool dot) {
        connect(box, &QLineEdit::textEdited, this, [this, field, dot](const QString &text) {
            shownRecord().*field = dot ? m_Strings::ValDot(ss(text)) : m_Strings::Val(ss(text));
        });
    };
    number(txt_StartX, &settings::DialectOptions::NCStartX, false);
    number(txt_StartY, &settings::DialectOptions::NCStartY, false);
    number(txt_StartZ, &settings::DialectOptions::NCStartZ, false);
    number(txt_EilgangAb, &settings::DialectOptions::NCFastFeedSince, false);
    number(txt_Skalierung, &settings::DialectOptions::NCScale, true);
    number(txt_BogenSkalierung, &settings::DialectOptions::NCArcScale, true);
    const auto text = [this](QLineEdit *box, std::string settings::DialectOptions::*field) {
        connect(box, &QLineEdit::textEdited, this,
                [this, field](const QString &value) { shownRecord().*field = ss(value); });
    };
    text(txt_WerkzeugCode, &settings::DialectOptions::NCToolChange);
    text(txt_VorschubCode, &settings::DialectOptions::NCFeed);
    text(txt_DrehzahlCode, &settings::DialectOptions::NCSpindle);
    text(txt_Extensions, &settings::DialectOptions::Extensions);
    text(txt_ImmerGross, &settings::DialectOptions::AlwaysUpperChars);
    // Item 0 switches the flag on and item 1 switches it off, so the combo runs against the usual
    // order of 0 and 1.
    connect(cbo_Bogen, &QComboBox::activated, this,
            [this](int item) { shownRecord().NCIJ = flagOf(item == 0); });
    const auto flag = [this](QCheckBox *box, std::int16_t settings::DialectOptions::*field) {
        connect(box, &QCheckBox::clicked, this,
                [this, field](bool on) { shownRecord().*field = flagOf(on); });
    };
    flag(chk_VollKreis, &settings::DialectOptions::NCFullCircleArc);
    flag(chk_BogenTausch, &settings::DialectOptions::NCInvertArc);
    flag(chk_KommaZuPunkt, &settings::DialectOptions::ReplaceComma);
    flag(chk_ZuNullWandeln, &settings::DialectOptions::ReplaceO);
    flag(chk_ImmerGross, &settings::DialectOptions::AlwaysUpper);
    const std::array<std::string settings::DialectOptions::*, 4> lists = {
        nullptr, &settings::DialectOptions::Keywords, &settings::DialectOptions::TagEntities,
        &settings::DialectOptions::SingleLineComments};
    for (std::size_t i = 1; i <= 3; ++i) {
        QPlainTextEdit *box = txt_SyntaxWoerter[i];
        auto field = lists[i];
        // This box type reports only textChanged, which also fires when code sets the text. The
        // test of Loading keeps cbo_Stil_Click from writing into the record that it is just
        // reading.
        connect(box, &QPlainTextEdit::textChanged, this, [this, box, field] {
            if (!Loading)
                shownRecord().*field = ss(box->toPlainText());
        });
    }

    // Font page.
    connect(FontCombo1, &QComboBox::activated, this, [this] {
        // The model takes a new name only here, on a choice by the user. The preview and the list
        // of sizes are then built from it.
        Model.FontCombo1 = ss(FontCombo1->currentFont().family());
        FontCombo1_Click();
    });
    connect(cbo_FontSize, &QComboBox::activated, this, [this] { cbo_FontSize_Click(); });

    // Appearance, OpenGL and tab pages.
    for (std::size_t i = 1; i <= 2; ++i) {
        // PickColor returns the start colour when the user cancels, so the result can be stored
        // without a test. The swatches only display the model, which is why readControls has
        // nothing to collect from them.
        lbl_Background[i]->onClick = [this, i] {
            Model.lbl_Background[i] = PickColor(Model.lbl_Background[i]);
            showSwatches();
        };
    }
    lbl_AnimationColor->onClick = [this] {
        Model.lbl_AnimationColor = PickColor(Model.lbl_AnimationColor);
        showSwatches();
    };
    for (std::size_t i = 0; i < 2; ++i) {
        lbl_DotEnd[i]->onClick = [this, i] {
            Model.lbl_DotEnd[i] = PickColor(Model.lbl_DotEnd[i]);
            showSwatches();
        };
    }
    connect(cmd_AppearanceStandard, &QPushButton::clicked, this,
            &f_Settings::cmd_AppearanceStandard_Click);
    connect(cmd_AppearanceStandard2, &QPushButton::clicked, this,
            &f_Settings::cmd_AppearanceStandard2_Click);
    connect(chk_OpenGLUseHardware, &QCheckBox::clicked, this,
            &f_Settings::chk_OpenGLUseHardware_Click);
    // triggered comes from the user and not from setChecked, so IconSize_Show can set the buttons
    // without calling itself again.
    for (std::size_t i = 0; i < tbr_cad_new.size(); ++i)
        connect(tbr_cad_new[i], &QAction::triggered, this, [this, i] { IconSize_Show(int(i)); });
    connect(cmd_TabsStandard, &QPushButton::clicked, this, &f_Settings::cmd_TabsStandard_Click);
    for (std::size_t i = 0; i < cmd_Pfade.size(); ++i)
        connect(cmd_Pfade[i], &QPushButton::clicked, this, [this, i] { cmd_Pfade_Click(int(i)); });
    connect(cmd_WDB, &QPushButton::clicked, this, &f_Settings::cmd_WDB_Click);
    for (std::size_t i = 0; i < opt_WDB.size(); ++i)
        connect(opt_WDB[i], &QRadioButton::clicked, this, [this, i] { opt_WDB_Click(int(i)); });
}

// Places the pages and buttons and sets the colours. The layout comes first, because the
// constructor fits the dialog to the Cancel button right afterwards.
void f_Settings::Init_Colors()
{
    const auto step = [](long line, auto &&body) { trap::Step(colorsWhere, line, body); };
    step(__LINE__, [&] {
        // The gap is converted to pixels and is at least 1, so rounding cannot make the controls
        // touch.
        const int gap = std::max(1, int(std::lround(m_UI::UIGap / m_Screen::TwipsPerPixel())));
        const QRect tree = tv_Einstellungen->geometry();
        // With a gap of 4 pixels, the tree at 8 with a width of 210 puts the pages at x = 222. The
        // buttons come at y = 8 + 480 + 16 = 504. For pages 540 wide, Cancel ends flush with them
        // at x = 666 and OK stands at 666 - 96 - 16 = 554.
        const int x = tree.left() + tree.width() + gap;
        const int y = tree.top();
        const int w = pic[0]->width();
        const int h = tree.height();
        // All pages get the same rectangle, as only one of them is shown at a time.
        // placeDialectCombo relies on this when it measures on a single page.
        for (QWidget *page : pic) {
            if (page)
                page->setGeometry(x, y, w, h);
        }
        const int top = y + h + 4 * gap;
        cmd_Cancel->move(x + w - cmd_Cancel->width(), top);
        cmd_OK->move(cmd_Cancel->x() - cmd_OK->width() - 4 * gap, top);
    });
    step(__LINE__, [&] {
        // The colours belong to the boxes 1 to 3, blue, red and green; the empty entry at 0 only
        // keeps the indices equal.
        const std::array<QColor, 4> colours = {QColor(), QColor(0, 0, 255), QColor(255, 0, 0),
                                               QColor(10, 150, 6)};
        for (std::size_t i = 1; i <= 3; ++i) {
            QPalette palette = txt_SyntaxWoerter[i]->palette();
            palette.setColor(QPalette::Text, colours[i]);
            txt_SyntaxWoerter[i]->setPalette(palette);
        }
    });
    step(__LINE__, [&] {
        const QColor back = m_UI::ToQColor(m_UI::UIBackColor);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, back);
        setPalette(palette);
        // The background colour is painted only with this set; the same holds for the pages below.
        setAutoFillBackground(true);
        tv_Einstellungen->setFrameShape(QFrame::NoFrame);
        for (QWidget *page : pic) {
            if (!page)
                continue;
            QPalette pagePalette = page->palette();
            pagePalette.setColor(QPalette::Window, back);
            page->setPalette(pagePalette);
            page->setAutoFillBackground(true);
        }
    });
}

// Fills in all texts in the language of the program, and also the items of the combos. Their order
// carries meaning, because the handlers and the model work with item numbers and not with texts.
void f_Settings::Init_Captions()
{
    const auto step = [](long line, auto &&body) { trap::Step(captionsWhere, line, body); };
    // The former state is put back at the end instead of false, so a caller that is itself loading
    // stays protected.
    const bool wasLoading = Loading;
    Loading = true;
    // Looks a widget up by name and sets its text if it is a label or a button. A name that is not
    // found is passed over without a report, so a spelling mistake in the table shows only as a
    // missing text.
    const auto caption = [this](const QString &name, int number) {
        if (auto *w = findChild<QWidget *>(name)) {
            if (auto *l = qobject_cast<QLabel *>(w))
                l->setText(m_App::UIText(number));
            else if (auto *b = qobject_cast<QAbstractButton *>(w))
                b->setText(m_App::UIText(number));
        }
    };
    const auto items = [](QComboBox *box, std::initializer_list<int> numbers) {
        box->clear();
        for (int n : numbers)
            box->addItem(m_App::UIText(n));
    };
    step(__LINE__, [&] {
        setWindowTitle(m_App::UIText(116));
        cmd_OK->setText(m_App::UIText(1));
        cmd_Cancel->setText(m_App::UIText(2));
        cmd_Apply->setText(m_App::UIText(117));
    });
    step(__LINE__, [&] {
        cbo_Stil->setEnabled(false);
        // The sequence must be that of DialectSections, since the item number is used directly as
        // the index of the record: item 3 is the record of "heidenhain".
        items(cbo_Stil, {144, 145, 146, 147, 81, 148, 149});
        cbo_Stil->setEnabled(true);
        cbo_Stil->setCurrentIndex(0);
        // The four labels share one object name, and a search would find only the first, so they
        // are set through the array.
        for (QLabel *l : lbl_Stil)
            l->setText(m_App::UIText(183));
    });
    struct Caption
    {
        const char *name;
        int number;
    };
    static constexpr Caption captions[] = {
        // Font, editor and program pages.
        {"lbl_Schriftart", 126},
        {"lbl_Groesse", 127},
        {"lbl_Vorschau", 128},
        {"chk_ExterneAenderung", 120},
        {"chk_YellowLine", 123},
        {"chk_LineNumbering", 625},
        {"chk_NeuesDokument", 119},
        {"chk_PfadInFenstertitel", 121},
        {"chk_PfadInReiter", 122},
        // Dialect pages.
        {"lbl_EinzelneWoerter", 186},
        {"lbl_WoerterGruppe2", 185},
        {"lbl_Kommentarzeichen", 187},
        {"lbl_Extensions", 184},
        {"lbl_Ebene", 760},
        {"lbl_Bezeichner", 785},
        {"lbl_RotationAxis", 464},
        {"chk_ReverseAngle", 478},
        {"lbl_StartPunkt", 470},
        {"lbl_X", 471},
        {"lbl_Y", 472},
        {"lbl_Z", 473},
        {"lbl_Codes", 762},
        {"lbl_WerkzeugCode", 475},
        {"lbl_VorschubCode", 553},
        {"lbl_DrehzahlCode", 554},
        {"lbl_BogenAuswertung", 763},
        {"lbl_Interpolation", 764},
        {"chk_VollKreis", 774},
        {"chk_BogenTausch", 766},
        {"lbl_EilgangAb", 474},
        {"lbl_Skalierung", 477},
        {"lbl_BogenSkalierung", 765},
        {"chk_KommaZuPunkt", 188},
        {"chk_ZuNullWandeln", 189},
        {"chk_ImmerGross", 821},
        {"lbl_ImmerGross", 822},
        // Paths, tool database, simulation, DXF and refresh pages.
        {"lbl_Pfade(0)", 777},
        {"lbl_Pfade(1)", 778},
        {"lbl_Pfade(2)", 779},
        {"lbl_Pfade(3)", 780},
        {"opt_WDB(0)", 782},
        {"opt_WDB(1)", 781},
        {"opt_WDB(2)", 783},
        {"chk_WDB", 784},
        {"lbl_Simulation(0)", 790},
        {"lbl_Simulation(1)", 791},
        {"lbl_Simulation(2)", 792},
        {"lbl_Simulation(3)", 793},
        {"lbl_Simulation(4)", 789},
        {"lbl_Simulation(5)", 794},
        {"lbl_LaufzeitKorrektur(0)", 786},
        {"lbl_LaufzeitKorrektur(1)", 787},
        {"chk_DXF_PolyLinienAuslassen", 795},
        {"chk_DXF_Nur_Elemente", 796},
        {"chk_BackplotRefresh", 797},
        {"chk_BackplotRefreshSingle", 798},
        {"lbl_BackplotManuellAktualisieren(0)", 799},
        {"lbl_BackplotManuellAktualisieren(1)", 800},
        // Appearance page.
        {"lbl_AktuelleFarben", 626},
        {"lbl_FarbElement(0)", 627},
        {"lbl_FarbElement(1)", 628},
        {"lbl_FarbElement(5)", 629},
        {"lbl_LineWidth(6)", 630},
        {"lbl_LineWidth(4)", 631},
        {"lbl_LineWidth(5)", 632},
        {"cmd_AppearanceStandard", 825},
        // OpenGL page.
        {"lbl_AntiAlias(0)", 633},
        {"lbl_AntiAlias(1)", 634},
        {"chk_OpenGLUseHardware", 635},
        {"lbl_KreisAufloesung(0)", 641},
        {"lbl_KreisAufloesung(1)", 642},
        {"lbl_KreisAufloesung(2)", 643},
        {"lbl_LineWidth(0)", 644},
        {"lbl_LineWidth(1)", 645},
        {"lbl_LineWidth(2)", 646},
        {"lbl_LineWidth(3)", 647},
        {"cmd_AppearanceStandard2", 825},
        // Tab page.
        {"lbl_Tabs(0)", 826},
        {"lbl_Tabs(4)", 827},
        {"lbl_Tabs(5)", 828},
        {"chk_AutoScroll", 829},
        {"cmd_TabsStandard", 825}};
    // A step for each entry, so one text that fails does not cost the captions after it.
    for (const Caption &c : captions)
        step(__LINE__, [&] { caption(QString::fromLatin1(c.name), c.number); });
    step(__LINE__, [&] {
        // Seven items, of which the first is stored as -1 and the others as 1 to 6.
        items(cbo_Ebene, {767, 768, 769, 770, 771, 772, 773});
        items(cbo_Bogen, {482, 483});
        cbo_Bogen->setCurrentIndex(0);
        // Has to follow the order of rotationLetters: the first item means no letter, the others
        // A, B, U and V.
        items(cbo_RotationAxis, {465, 466, 467, 468, 469});
    });
    step(__LINE__, [&] {
        cbo_Extension->clear();
        // The item is passed with its length, because a string_view is not bound to end with a
        // zero character.
        for (std::string_view item : settings::OriginLinesExtensionItems)
            cbo_Extension->addItem(QString::fromLatin1(item.data(), int(item.size())));
        cbo_Extension->setCurrentIndex(0);
    });
    // The items stand for the sample values -1, 0, 2, 4 and 8, as LoadOptions and SaveOptions
    // translate them.
    step(__LINE__, [&] { items(cbo_AA, {636, 637, 638, 639, 640}); });
    Loading = wasLoading;
}

void f_Settings::InitTree()
{
    // One slot more than there are rows, since the positions count from 1 and slot 0 stays empty.
    // A parent number can thus be used as an index directly.
    std::array<QTreeWidgetItem *, 12> nodes{};
    for (std::size_t i = 0; i < treeRows.size(); ++i) {
        const NodeRow &row = treeRows[i];
        QTreeWidgetItem *item = row.parent == 0
                                    ? new QTreeWidgetItem(tv_Einstellungen)
                                    : new QTreeWidgetItem(nodes[std::size_t(row.parent)]);
        item->setText(0, m_App::UIText(row.text));
        // The item carries its position for "LastOption" and, one role higher, its key for finding
        // the page. The visible text can change with the language without affecting either.
        item->setData(0, Qt::UserRole, int(i + 1));
        item->setData(0, Qt::UserRole + 1, QString::fromLatin1(row.key));
        nodes[i + 1] = item;
    }
    tv_Einstellungen->expandAll();
    tv_Einstellungen->clearSelection();
    tv_Einstellungen->update();
}

void f_Settings::LoadIconPreviews()
{
    for (std::size_t i = 0; i < tbr_cad_new.size(); ++i) {
        // Without the bundle or the picture the bar shows no picture and still works.
        trap::Step("f_Settings.LoadIconPreviews", __LINE__, [&] {
            // The name is built from the size, for example "cad_new_24". A missing picture gives
            // an empty icon instead of an error.
            const QImage picture =
                mf::get().BundlePicture("cad_new_" + std::to_string(iconPixels[i]));
            tbr_cad_new[i]->setIcon(picture.isNull() ? QIcon()
                                                     : QIcon(QPixmap::fromImage(picture)));
        });
    }
}

void f_Settings::InitIconBars()
{
    LoadIconPreviews();
    const QColor back = m_UI::ToQColor(m_UI::UIBackColor);
    for (std::size_t i = 0; i < tbr.size(); ++i) {
        QToolBar *bar = tbr[i];
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, back);
        palette.setColor(QPalette::Button, back);
        bar->setPalette(palette);
        // Taking the actions off first makes the setup repeatable; clear removes them from the bar
        // but does not delete them.
        bar->clear();
        bar->setIconSize(QSize(iconPixels[i], iconPixels[i]));
        bar->addAction(tbr_cad_new[i]);
        bar->adjustSize();
    }
}

// ---------------------------------------------------------------------------------------
// Pages and the tree

int f_Settings::SelectedNode() const
{
    const QList<QTreeWidgetItem *> selected = tv_Einstellungen->selectedItems();
    // 0 means that no node is selected. The numbers of the nodes begin at 1, so the two cannot be
    // mixed up.
    return selected.isEmpty() ? 0 : selected.front()->data(0, Qt::UserRole).toInt();
}

// Returns null for a tag that no page has, so the result has to be tested.
QWidget *f_Settings::PageOf(std::string_view tag) const
{
    for (QWidget *page : pic) {
        if (page && page->property("Tag").toString() == QLatin1String(tag.data(), int(tag.size())))
            return page;
    }
    return nullptr;
}

QWidget *f_Settings::ShownPage() const
{
    for (QWidget *page : pic) {
        // Asks whether the page would be visible in the dialog, not whether it is on the screen
        // now. The answer is therefore right even before the dialog itself is shown.
        if (page && page->isVisibleTo(const_cast<f_Settings *>(this)))
            return page;
    }
    return nullptr;
}

// Shows the page whose Tag equals the key of the node and hides the rest. The constructor calls
// this directly for the stored page, and afterwards the selection signal of the tree does.
void f_Settings::tv_Einstellungen_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString key = node->data(0, Qt::UserRole + 1).toString();
    for (std::size_t i = 0; i < pic.size(); ++i) {
        QWidget *page = pic[i];
        if (!page)
            continue;
        if (page->property("Tag").toString() == key) {
            // The heading repeats the text of the node, so it needs no caption number of its own.
            lbl_help[i]->setText(QStringLiteral(" ") + node->text(0));
            page->setEnabled(true);
            page->show();
            page->raise();
            page->update();
        } else {
            page->hide();
            // A hidden page is also disabled, which keeps its controls from reacting while another
            // page is open.
            page->setEnabled(false);
        }
    }
    if (isDialectPage(ss(key))) {
        // Placed again on each change of page, then raised, because the page has just been brought
        // to the front and would cover the combo.
        placeDialectCombo();
        cbo_Stil->show();
        cbo_Stil->raise();
    } else {
        cbo_Stil->hide();
    }
}

void f_Settings::placeDialectCombo()
{
    // The pages share one place, so the label of page 3 gives the place on all four.
    QWidget *page = pic[3];
    // A hidden page may not have been laid out yet, and its label would still report a position
    // that is not final. Activating the layout settles it before it is read.
    if (page->layout())
        page->layout()->activate();
    QLabel *label = lbl_Stil[0];
    // The label position counts from the page and the combo belongs to the dialog, so the offset
    // of the page is added: a label at 8 with width 110 on a page at 222 gives x = 340. The last
    // term centres the combo on the label; a label 16 high and a combo 24 high move it up by 4.
    cbo_Stil->move(label->x() + page->x() + label->width(),
                   label->y() + page->y() + (label->height() - cbo_Stil->height()) / 2);
}

// ---------------------------------------------------------------------------------------
// The controls and the model

void f_Settings::showSwatches()
{
    lbl_Background[1]->showColor(Model.lbl_Background[1]);
    lbl_Background[2]->showColor(Model.lbl_Background[2]);
    lbl_AnimationColor->showColor(Model.lbl_AnimationColor);
    lbl_DotEnd[0]->showColor(Model.lbl_DotEnd[0]);
    lbl_DotEnd[1]->showColor(Model.lbl_DotEnd[1]);
}

// Copies the model into the widgets, the opposite of readControls. The dialect pages are not
// filled here but in cbo_Stil_Click, which the constructor calls afterwards.
void f_Settings::showControls()
{
    const settings::Controls &c = Model;
    // The font list shows the stored name (SetControlText), then the preview follows it.
    {
        // A font that is not installed shows as the font the editor takes in its place;
        // the stored name stays in the model until the user chooses another.
        const QSignalBlocker quiet(FontCombo1);
        QString family = qs(c.FontCombo1);
        if (family.isEmpty() || !QFontDatabase::hasFamily(family))
            family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        FontCombo1->setCurrentFont(QFont(family));
    }
    // The signals were blocked above, so the preview and the size list have to be brought up to
    // date by this call.
    FontCombo1_Click();
    setCheck(chk_ExterneAenderung, c.chk_ExterneAenderung);
    setCheck(chk_YellowLine, c.chk_YellowLine);
    setCheck(chk_LineNumbering, c.chk_LineNumbering);
    setCheck(chk_NeuesDokument, c.chk_NeuesDokument);
    setCheck(chk_PfadInFenstertitel, c.chk_PfadInFenstertitel);
    setCheck(chk_PfadInReiter, c.chk_PfadInReiter);
    for (std::size_t i = 0; i < 3; ++i)
        txt_Pfade[i]->setText(qs(c.txt_Pfade[i]));
    for (std::size_t i = 0; i < 3; ++i)
        opt_WDB[i]->setChecked(int(i) == c.opt_WDB);
    txt_WDB->setText(qs(c.txt_WDB));
    setCheck(chk_WDB, c.chk_WDB);
    // Setting the option buttons from code does not raise clicked, so the state that opt_WDB_Click
    // would set is set here.
    chk_WDB->setEnabled(c.opt_WDB == 1);
    for (std::size_t i = 0; i < 2; ++i) {
        txt_Aufloesung[i]->SetCalm(true);
        txt_Aufloesung[i]->SetText(c.txt_Aufloesung[i]);
        txt_Aufloesung[i]->SetCalm(false);
    }
    txt_LaufzeitKorrektur->SetCalm(true);
    txt_LaufzeitKorrektur->SetText(c.txt_LaufzeitKorrektur);
    txt_LaufzeitKorrektur->SetCalm(false);
    setCheck(chk_DXF_PolyLinienAuslassen, c.chk_DXF_PolyLinienAuslassen);
    setCheck(chk_DXF_Nur_Elemente, c.chk_DXF_Nur_Elemente);
    setCheck(chk_BackplotRefresh, c.chk_BackplotRefresh);
    setCheck(chk_BackplotRefreshSingle, c.chk_BackplotRefreshSingle);
    // The model keeps the threshold as text while the box needs a number. The same conversion is
    // used in readControls to see whether the user changed it.
    txt_BackplotSchwelle->setValue(
        settings::Rounded(settings::NumberValDot(c.txt_BackplotSchwelle)));
    showSwatches();
    spn_DotEnd->setValue(c.spn_DotEnd);
    spn_OriginLinesWidth->setValue(c.spn_OriginLinesWidth);
    // An index of -1 leaves the combo without a selection. readControls reads -1 back, and saving
    // then keeps the extension that is not in the list.
    cbo_Extension->setCurrentIndex(c.cbo_Extension);
    setCheck(chk_OpenGLUseHardware, c.chk_OpenGLUseHardware);
    cbo_AA->setCurrentIndex(c.cbo_AA);
    cbo_AA->setEnabled(c.cbo_AA_Enabled);
    sld_KreisAufloesung->setValue(c.sld_KreisAufloesung);
    sld_LineWidth->setValue(c.sld_LineWidth);
    lbl_AntiAlias[2]->setText(qs(c.lbl_AntiAlias2));
    sld_Tabs->setValue(c.sld_Tabs);
    setCheck(chk_AutoScroll, c.chk_AutoScroll);
    QActionGroup *group = tbr_cad_new[0]->actionGroup();
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (std::size_t i = 0; i < tbr_cad_new.size(); ++i)
        tbr_cad_new[i]->setChecked(c.tbr_Pressed[i]);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
}

// Collects the widgets into the model and must run before SaveOptions. Fonts, swatches and dialect
// records are left out, because their handlers write them into the model right away.
void f_Settings::readControls()
{
    settings::Controls &c = Model;
    c.chk_ExterneAenderung = check(chk_ExterneAenderung);
    c.chk_YellowLine = check(chk_YellowLine);
    c.chk_LineNumbering = check(chk_LineNumbering);
    c.chk_NeuesDokument = check(chk_NeuesDokument);
    c.chk_PfadInFenstertitel = check(chk_PfadInFenstertitel);
    c.chk_PfadInReiter = check(chk_PfadInReiter);
    for (std::size_t i = 0; i < 3; ++i)
        c.txt_Pfade[i] = ss(txt_Pfade[i]->text());
    // Reset first, so that the value stays -1 when none of the three buttons is checked.
    c.opt_WDB = -1;
    for (std::size_t i = 0; i < 3; ++i) {
        if (opt_WDB[i]->isChecked())
            c.opt_WDB = int(i);
    }
    c.txt_WDB = ss(txt_WDB->text());
    c.chk_WDB = check(chk_WDB);
    for (std::size_t i = 0; i < 2; ++i)
        c.txt_Aufloesung[i] = txt_Aufloesung[i]->Text();
    c.txt_LaufzeitKorrektur = txt_LaufzeitKorrektur->Text();
    c.chk_DXF_PolyLinienAuslassen = check(chk_DXF_PolyLinienAuslassen);
    c.chk_DXF_Nur_Elemente = check(chk_DXF_Nur_Elemente);
    c.chk_BackplotRefresh = check(chk_BackplotRefresh);
    c.chk_BackplotRefreshSingle = check(chk_BackplotRefreshSingle);
    // The stored text stays while the box shows its value.
    if (txt_BackplotSchwelle->value() !=
        settings::Rounded(settings::NumberValDot(c.txt_BackplotSchwelle)))
        c.txt_BackplotSchwelle = std::to_string(txt_BackplotSchwelle->value());
    // From here on the numbers come straight from the widgets, already held within their ranges.
    c.spn_DotEnd = spn_DotEnd->value();
    c.spn_OriginLinesWidth = spn_OriginLinesWidth->value();
    c.cbo_Extension = cbo_Extension->currentIndex();
    c.chk_OpenGLUseHardware = check(chk_OpenGLUseHardware);
    c.cbo_AA = cbo_AA->currentIndex();
    c.cbo_AA_Enabled = cbo_AA->isEnabled();
    c.sld_KreisAufloesung = sld_KreisAufloesung->value();
    c.sld_LineWidth = sld_LineWidth->value();
    c.sld_Tabs = sld_Tabs->value();
    c.chk_AutoScroll = check(chk_AutoScroll);
    for (std::size_t i = 0; i < 4; ++i)
        c.tbr_Pressed[i] = tbr_cad_new[i]->isChecked();
}

// Returns a reference into the model, so a handler changes the record itself and Cancel simply
// drops the model. The clamp keeps the access inside the seven records whatever StilIndex holds.
settings::DialectOptions &f_Settings::shownRecord()
{
    return Model.Dialects[std::size_t(std::clamp<int>(StilIndex, 0, 6))];
}

void f_Settings::txt_G1n_Change()
{
    if (Loading)
        return;
    settings::DialectOptions &r = shownRecord();
    // All six letters are stored on any change, so the handler need not know which box was edited.
    r.G1nX = ss(txt_G1n[0]->text());
    r.G1nY = ss(txt_G1n[1]->text());
    r.G1nZ = ss(txt_G1n[2]->text());
    r.G1nI = ss(txt_G1n[3]->text());
    r.G1nJ = ss(txt_G1n[4]->text());
    r.G1nK = ss(txt_G1n[5]->text());
}

// Switches the dialect pages to another record. Nothing of the previous one has to be saved first,
// since its edits went into the record as they were made.
void f_Settings::cbo_Stil_Click()
{
    if (Loading)
        return;
    // A combo without a selection reports -1, which becomes record 0.
    StilIndex = std::int16_t(std::clamp(cbo_Stil->currentIndex(), 0, 6));
    // True for the first three dialects. For the others, the two arc options are disabled and the
    // rotary-axis controls are hidden, in line with the keys that only the G-code sections get.
    const bool gcode = StilIndex < settings::GCodeDialectCount;
    chk_VollKreis->setEnabled(gcode);
    chk_BogenTausch->setEnabled(gcode);
    lbl_RotationAxis->setVisible(gcode);
    cbo_RotationAxis->setVisible(gcode);
    chk_ReverseAngle->setVisible(gcode);
    QCoreApplication::processEvents();

    // Taken after the pending events have run, so it refers to the record that StilIndex names at
    // this point.
    const settings::DialectOptions &r = shownRecord();
    // Protects the record while the boxes are filled: setting the word lists raises textChanged,
    // whose handler would write back into it.
    Loading = true;
    const std::array<const std::string *, 6> letters = {&r.G1nX, &r.G1nY, &r.G1nZ,
                                                        &r.G1nI, &r.G1nJ, &r.G1nK};
    for (std::size_t i = 0; i < 6; ++i)
        txt_G1n[i]->setText(qs(*letters[i]));
    txt_StartX->setText(qs(settings::DecimalText(r.NCStartX)));
    txt_StartY->setText(qs(settings::DecimalText(r.NCStartY)));
    txt_StartZ->setText(qs(settings::DecimalText(r.NCStartZ)));
    txt_EilgangAb->setText(qs(settings::DecimalText(r.NCFastFeedSince)));
    txt_WerkzeugCode->setText(qs(r.NCToolChange));
    txt_VorschubCode->setText(qs(r.NCFeed));
    txt_DrehzahlCode->setText(qs(r.NCSpindle));
    // The scale is shown with a format of six decimal places, while the other numbers use their
    // shortest form.
    txt_Skalierung->setText(qs(m_Strings::FormatDecimals(r.NCScale, 6)));
    // Only -1 counts as on here and selects the first item, the reverse of what the combo handler
    // stores.
    cbo_Bogen->setCurrentIndex(r.NCIJ == -1 ? 0 : 1);
    setFlag(chk_VollKreis, r.NCFullCircleArc);
    setFlag(chk_BogenTausch, r.NCInvertArc);
    txt_BogenSkalierung->setText(qs(settings::DecimalText(r.NCArcScale)));
    // The value -1 shows item 0 and the values below the item count show themselves. With seven
    // items, 3 selects item 3, while 9 selects none and stays in the record until the user chooses
    // an item.
    cbo_Ebene->setCurrentIndex(r.NCStandardPlane == -1                  ? 0
                               : r.NCStandardPlane < cbo_Ebene->count() ? r.NCStandardPlane
                                                                        : -1);
    txt_Extensions->setText(qs(r.Extensions));
    txt_SyntaxWoerter[1]->setPlainText(qs(r.Keywords));
    txt_SyntaxWoerter[2]->setPlainText(qs(r.TagEntities));
    txt_SyntaxWoerter[3]->setPlainText(qs(r.SingleLineComments));
    setFlag(chk_KommaZuPunkt, r.ReplaceComma);
    setFlag(chk_ZuNullWandeln, r.ReplaceO);
    setFlag(chk_ImmerGross, r.AlwaysUpper);
    txt_ImmerGross->setText(qs(r.AlwaysUpperChars));
    // The letter is compared in upper case, so a stored "a" selects the item for A. A letter
    // outside the table shows item 0, but the record keeps it as long as the user does not touch
    // the combo.
    const QString letter = qs(r.Axis4Char).toUpper();
    int axisItem = 0;
    for (std::size_t i = 1; i < rotationLetters.size(); ++i) {
        if (letter == QLatin1String(rotationLetters[i]))
            axisItem = int(i);
    }
    cbo_RotationAxis->setCurrentIndex(axisItem);
    setFlag(chk_ReverseAngle, r.Axis4Reverse);
    Loading = false;
}

// ---------------------------------------------------------------------------------------
// OK, Apply, Cancel and closing

void f_Settings::storeLastOption()
{
    // With no node selected nothing is written, and the page stored earlier remains the one to
    // open next time.
    const int node = SelectedNode();
    if (node > 0)
        m_Registry::INIPut("Window", "LastOption", std::to_string(node));
}

// Saves, brings the rest of the program up to date and closes. The steps are trapped one by one,
// so an error in one is reported and the later ones still run; the dialog closes in any case.
void f_Settings::cmd_OK_Click()
{
    const auto step = [](long line, auto &&body) { trap::Step(okWhere, line, body); };
    step(__LINE__, [&] { storeLastOption(); });
    // Reading and saving share a step on purpose: if the reading fails, a half-filled model is not
    // written to the file.
    step(__LINE__, [&] {
        readControls();
        settings::SaveOptions(Model);
    });
    step(__LINE__, [&] {
        // The UI settings are read anew; the end-point dots stay as the dialog set them.
        const m_VKT::GraphicsSettingsRecord dots = m_VKT::GraphicsSettings;
        mf::get().Init_UISettings();
        // The copy was taken by value before the call, so these three fields survive whatever
        // Init_UISettings puts into the live record.
        m_VKT::GraphicsSettings.DotColor1 = dots.DotColor1;
        m_VKT::GraphicsSettings.DotColor2 = dots.DotColor2;
        m_VKT::GraphicsSettings.DotWidth = dots.DotWidth;
    });
    step(__LINE__, [&] {
        const m_VKT::GraphicsSettingsRecord &g = m_VKT::GraphicsSettings;
        // Compared with the state at loading. If nothing differs, neither the file nor the views
        // are touched, which spares the open documents a needless update.
        if (!m_VKT::GraphicsSettingsDiffer(g, GraphicsAtLoad))
            return;
        step(__LINE__, [&] { m_VKT::SaveGraphicsSettings(g); });
        using com::Variant;
        const std::array<std::uint32_t, 3> colours = {m_UI::AxisColorX, m_UI::AxisColorY,
                                                      m_UI::AxisColorZ};
        // Goes through all widgets of the application, so hidden document windows are updated
        // along with the visible ones.
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *doc = qobject_cast<f_DOC *>(widget);
            if (!doc)
                continue;
            vektra::VektraClient &bp = doc->View();
            // The properties are set in separate nested steps, so a view that refuses one of them
            // still receives the others.
            step(__LINE__, [&] {
                // The control builds its renderer anew on every set of this property, so
                // a view that already renders as asked is left alone.
                bool current = false;
                const Variant shown = bp.get("SWRendering");
                // The property is set when it cannot be read, when its value does not convert to a
                // Boolean, or when it differs from the wanted one. Only a confirmed equal value
                // skips the call.
                if (bp.lastResult() != com::S_OK || shown.toBool(current) != com::S_OK ||
                    current != g.SWRendering)
                    bp.put("SWRendering", Variant(g.SWRendering));
            });
            step(__LINE__,
                 [&] { bp.put("SceneAntiAliasing", Variant(std::int32_t{g.AntiAlias})); });
            step(__LINE__,
                 [&] { bp.put("BackColor", Variant::color(std::uint32_t(g.BackColor))); });
            step(__LINE__,
                 [&] { bp.put("BackColor2", Variant::color(std::uint32_t(g.BackColor2))); });
            step(__LINE__, [&] {
                const float width = g.OriginLinesWidth;
                const float extension = static_cast<float>(g.OriginLinesExtension);
                // The axis numbers 0 to 2 pick the X, Y and Z colours from the array above. The
                // line width and the extension are the same for all three.
                for (std::int32_t axis = 0; axis < 3; ++axis)
                    bp.call("SetAxis",
                            {Variant(axis), Variant::color(colours[std::size_t(axis)]),
                             Variant(std::int32_t{4}), Variant(width), Variant(extension)});
            });
        }
    });
    // The parts of the main window are renewed last, when the new values are already in the file
    // and in the live records.
    step(__LINE__, [&] { mf::get().Init_ChangeIcons(); });
    step(__LINE__, [&] { mf::get().RDisp(okWhere); });
    step(__LINE__, [&] { mf::get().Init_TabStrip(false); });
    accept();
}

// Saves like OK but leaves the dialog open and does not pass the colours on to the views.
// GraphicsAtLoad is left unchanged, so a later OK still sees the difference and does that part.
void f_Settings::cmd_Apply_Click()
{
    const auto step = [](long line, auto &&body) { trap::Step(applyWhere, line, body); };
    step(__LINE__, [&] {
        readControls();
        settings::SaveOptions(Model);
    });
    // Lets the program handle the events caused by the saving before the document is interpreted
    // again.
    step(__LINE__, [&] { QCoreApplication::processEvents(); });
    step(__LINE__, [&] {
        // Without an active document there is nothing to interpret again.
        if (f_DOC *doc = m_Files::ActiveDocument())
            doc->GrafikMachen(applyWhere);
    });
}

void f_Settings::cmd_Cancel_Click()
{
    // Edits still in the model are lost with the dialog, while anything saved earlier by Apply
    // stays. The page shown is stored all the same, because rejecting ends in done().
    reject();
}

void f_Settings::done(int result)
{
    // Form_QueryUnload: every close stores the page shown.
    trap::Step("f_Settings.Form_QueryUnload", __LINE__, [&] { storeLastOption(); });
    // OK and Cancel both arrive here through accept and reject, so this is the one place to put
    // work that any closing needs.
    QDialog::done(result);
}

void f_Settings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Form_Activate
    if (!jumped) {
        // A dialog can receive several show events, for example after being hidden. The flag
        // limits the jump to the first, so a pointer or focus moved by the user later is left
        // alone.
        jumped = true;
        m_Screen::dojump(*this);
    }
}

// Sees the events of the three word lists and the three start boxes before they do. Returning true
// swallows the key, and anything not treated here goes on to the base class.
bool f_Settings::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter presses OK from the word lists too.
        if (enter && key->modifiers() == Qt::NoModifier) {
            for (std::size_t i = 1; i <= 3; ++i) {
                if (watched == txt_SyntaxWoerter[i]) {
                    cmd_OK->click();
                    // Without this the text box would also receive the key and add a line break to
                    // the list that has just been saved.
                    return true;
                }
            }
        }
        // The start point takes digits, signs, a point and control keys; "," becomes ".".
        if (watched == txt_StartX || watched == txt_StartY || watched == txt_StartZ) {
            const QString text = key->text();
            // Only single printable characters, codes 32 to 126, are checked. Keys such as
            // Backspace, the arrows or the shortcuts for copy and paste have no such text and pass
            // through.
            if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() < 127) {
                int ascii = text[0].unicode();
                // The filter changes the code in place: 0 means that the character is refused, and
                // another value is the one to use instead.
                m_Strings::KeyFilterNumber(ascii);
                if (ascii == 0)
                    return true;
                if (ascii != text[0].unicode()) {
                    auto *box = static_cast<QLineEdit *>(watched);
                    box->insert(QString(QChar(ascii)));
                    // The replaced character is inserted by hand, so the signal hands the new text
                    // to the handler that stores the number in the shown record. The original key
                    // is then swallowed, or both characters would appear.
                    emit box->textEdited(box->text());
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Font, colours, defaults, icon bars, paths and tool database

void f_Settings::FontCombo1_Click()
{
    // The preview takes the font the editor takes: a family that is not installed is
    // replaced by the system's fixed-pitch font.
    QString family = qs(Model.FontCombo1);
    // Only the local name is replaced. The model keeps the missing family, so saving without a new
    // choice does not change the stored font.
    if (family.isEmpty() || !QFontDatabase::hasFamily(family))
        family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QFont preview = lbl_FontVorschau->font();
    preview.setFamily(family);
    lbl_FontVorschau->setFont(preview);
    cbo_FontSize->clear();
    // The label gets its new font in one go: painting stays off until the list of sizes is
    // complete.
    lbl_FontVorschau->setUpdatesEnabled(false);
    // Tries the sizes 7 to 24 and offers only those in which the font really comes. A scalable
    // font gives all 18, while a font with fixed sizes gives fewer.
    for (int size = 7; size <= 24; ++size) {
        preview.setPointSize(size);
        if (QFontInfo(preview).pointSize() == size)
            cbo_FontSize->addItem(QString::number(size));
    }
    lbl_FontVorschau->setFont(preview);
    lbl_FontVorschau->setUpdatesEnabled(true);
    lbl_FontVorschau->update();
    // With all sizes in the list, "12" is found as item 5. A stored size that is not offered, such
    // as "30", selects nothing and remains in the model; the preview then stays at 24, the last
    // size tried.
    const int item = cbo_FontSize->findText(qs(Model.cbo_FontSize), Qt::MatchExactly);
    cbo_FontSize->setCurrentIndex(item);
    if (item >= 0)
        cbo_FontSize_Click();
}

void f_Settings::cbo_FontSize_Click()
{
    // An empty selection must not overwrite the stored size with an empty text.
    if (cbo_FontSize->currentIndex() < 0)
        return;
    Model.cbo_FontSize = ss(cbo_FontSize->currentText());
    QFont preview = lbl_FontVorschau->font();
    const double points = m_Strings::Val(Model.cbo_FontSize);
    // A point size has to be positive, so a text that gives 0 leaves the preview as it is.
    if (points > 0)
        preview.setPointSizeF(points);
    lbl_FontVorschau->setFont(preview);
}

// Returns the start colour unchanged when the user cancels, so callers can assign the result in
// any case. If colorDialog is set, it runs in place of exec() and its result decides.
std::uint32_t f_Settings::PickColor(std::uint32_t start)
{
    QColorDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PickColor"));
    m_Screen::LoadCustomColors(&dialog);
    const bool confirmed = colorDialog ? colorDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!confirmed)
        return start;
    // The 16 custom colours are kept by the dialog class and not by this one dialog. They are
    // stored only after a confirmed choice, so changes made before a cancel are not saved here.
    std::array<std::uint32_t, 16> custom{};
    for (int i = 0; i < 16; ++i)
        custom[std::size_t(i)] = bgrOf(QColorDialog::customColor(i));
    m_Screen::SaveCustomColors(custom);
    // The selected colour is valid only once the dialog was accepted in the normal way. If
    // colorDialog confirmed it without that, the current colour is used.
    return bgrOf(dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor());
}

void f_Settings::cmd_AppearanceStandard_Click()
{
    // The defaults reach the controls only; OK saves them, Cancel drops them.
    trap::Step("f_Settings.cmd_AppearanceStandard_Click", __LINE__, [&] {
        const std::uint32_t back = bgrOf(m_UI::ToQColor(m_UI::UIBackColor));
        // The colours are set in the model, because the swatches hold no value. The numbers
        // further down go into the widgets, where readControls will fetch them.
        Model.lbl_Background[1] = back;
        Model.lbl_Background[2] = back;
        // In the order blue, green, red: the swatch shows red 137, green 243 and blue 86.
        Model.lbl_AnimationColor = 0x56F389;
        Model.lbl_DotEnd = {0xFF, 0};
        showSwatches();
        spn_DotEnd->setValue(5);
        // Item 1 of the extension list is "0.1".
        cbo_Extension->setCurrentIndex(1);
        spn_OriginLinesWidth->setValue(1);
    });
}

void f_Settings::cmd_AppearanceStandard2_Click()
{
    // Item 0 stands for -1, the highest number of samples. The check box for the hardware is not
    // part of these defaults and keeps its state.
    cbo_AA->setCurrentIndex(0);
    sld_KreisAufloesung->setValue(2);
    sld_LineWidth->setValue(2);
}

void f_Settings::chk_OpenGLUseHardware_Click()
{
    // Without the hardware the sample combo is only disabled; its selection stays and is saved as
    // it is.
    cbo_AA->setEnabled(chk_OpenGLUseHardware->isChecked());
}

void f_Settings::cmd_TabsStandard_Click()
{
    sld_Tabs->setValue(2);
    // Size 1 is 32 pixels, the same value that loading assumes when the key is missing.
    IconSize_Show(1);
    chk_AutoScroll->setChecked(true);
}

void f_Settings::IconSize_Show(int size)
{
    // The model settles which button is pressed and the buttons then copy it, so both sides agree.
    // An invalid size releases all four.
    Model.IconSize_Show(size);
    // The exclusive group cannot release its pressed button, so it lets go while the
    // buttons are set.
    QActionGroup *group = tbr_cad_new[0]->actionGroup();
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (std::size_t i = 0; i < tbr_cad_new.size(); ++i)
        tbr_cad_new[i]->setChecked(Model.tbr_Pressed[i]);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
}

int f_Settings::IconSize_Get() const
{
    for (std::size_t i = 0; i < tbr_cad_new.size(); ++i) {
        if (tbr_cad_new[i]->isChecked())
            return int(i);
    }
    return 0;
}

// The index names the box to fill. The chosen folder only goes into that box and reaches the file
// with OK or Apply.
void f_Settings::cmd_Pfade_Click(int index)
{
    const std::size_t i = std::size_t(index);
    const std::string title = ss(lbl_Pfade[i]->text()) + "?";
    // If folderDialog is set, it supplies the folder; otherwise the system dialog opens at the
    // path now in the box.
    const std::string chosen =
        folderDialog ? folderDialog(title)
                     : ss(QFileDialog::getExistingDirectory(this, qs(title), txt_Pfade[i]->text()));
    // A cancelled dialog gives an empty text, and the old path then stays in the box.
    if (!qs(chosen).trimmed().isEmpty())
        txt_Pfade[i]->setText(qs(chosen));
}

void f_Settings::cmd_WDB_Click()
{
    const std::string folder = m_File_SpecialFolder::GetSpecialFolder(5);
    // This form, with the text and the pattern split by bars, is meant for fileDialog. The Qt
    // dialog below needs the pattern in brackets and gets its own text.
    const std::string filter = m_App::LangStr[819] + " (*.ftd)|*.ftd|";
    const std::string title = m_App::LangStr[820];
    std::string chosen;
    if (fileDialog) {
        chosen = fileDialog(title, folder, filter);
    } else {
        QFileDialog dialog(this, qs(title), qs(folder), qs(m_App::LangStr[819] + " (*.ftd)"));
        // Only a file that exists can be chosen, so a mistyped name does not reach the box.
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = ss(dialog.selectedFiles().front());
    }
    // Empty after a cancel, in which case the file name in the box is kept.
    if (!chosen.empty())
        txt_WDB->setText(qs(chosen));
}

void f_Settings::opt_WDB_Click(int)
{
    // Looks at option 1 itself and not at the index passed in, so the result is right whichever of
    // the three buttons was clicked.
    chk_WDB->setEnabled(opt_WDB[1]->isChecked());
}
