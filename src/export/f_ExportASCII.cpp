/*
 * Asks for the options of a table export, stores them and writes the active document's table to a
 * path the user picks. run() shows one kept instance modally; OK stores the options, hides the
 * dialog, asks for the path and exports. The unload flag carries the outcome back to run(), which
 * deletes the dialog when it is set. A cancelled save dialog leaves it unset, so the hidden
 * instance survives with its entries for the next run().
 */
#include "f_ExportASCII.h"

#include "DialogButtons.h"
#include "ExportDrawing.h"
#include "ExportMenu.h"

#include "core/ErrorTrap.h"
#include "core/UIText.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "core/m_Strings.h"
#include "core/m_UI.h"
#include "core/m_UI_Settings.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>

namespace {

// Becomes null by itself when the dialog is deleted, by run() or by its owner, so testing it is
// enough to know whether an instance exists.
QPointer<f_ExportASCII> kept;

// The position in the list is what gets stored as the setting, so changing the order of the texts
// changes the meaning of values already saved.
void fill(QComboBox &box, std::initializer_list<int> texts)
{
    box.clear();
    for (int n : texts)
        box.addItem(m_App::UIText(n));
    box.setCurrentIndex(0);
}

double stored(const char *key)
{
    return m_Strings::Val(m_Registry::INIGet("TabExport", key));
}

} // namespace

f_ExportASCII::f_ExportASCII(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("f_ExportASCII"));
    setModal(true);
    auto combo = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(false);
        return box;
    };
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    cbo_Delimiter = combo("cbo_Delimiter");
    cbo_Cellformat = combo("cbo_Cellformat");
    cbo_Decimalseparator = combo("cbo_Decimalseparator");
    lbl_Delimiter = label("lbl_Delimiter");
    lbl_Cellformat = label("lbl_Cellformat");
    lbl_Decimalseparator = label("lbl_Decimalseparator");
    chk_Title = new QCheckBox(this);
    chk_Title->setObjectName(QStringLiteral("chk_Title"));
    // The row has to be made before the connections and the tab order below, which use both of its
    // buttons.
    QHBoxLayout *buttons = exportdialog::okCancelRow(this, cmd_OK, cmd_Cancel);

    // The layout sizes the dialog around its controls, the buttons last.
    auto *grid = new QGridLayout;
    grid->addWidget(lbl_Delimiter, 0, 0);
    grid->addWidget(cbo_Delimiter, 0, 1);
    grid->addWidget(lbl_Cellformat, 1, 0);
    grid->addWidget(cbo_Cellformat, 1, 1);
    grid->addWidget(lbl_Decimalseparator, 2, 0);
    grid->addWidget(cbo_Decimalseparator, 2, 1);
    grid->addWidget(chk_Title, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(buttons);

    connect(cmd_OK, &QPushButton::clicked, this, &f_ExportASCII::cmd_OK_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &f_ExportASCII::cmd_Cancel_Click);
    setTabOrder(cbo_Delimiter, cbo_Cellformat);
    setTabOrder(cbo_Cellformat, cbo_Decimalseparator);
    setTabOrder(cbo_Decimalseparator, chk_Title);
    setTabOrder(chk_Title, cmd_OK);
    setTabOrder(cmd_OK, cmd_Cancel);
}

// Null when no dialog is kept; a dialog returned here may be hidden.
f_ExportASCII *f_ExportASCII::loaded()
{
    return kept.data();
}

void f_ExportASCII::run(QWidget *owner)
{
    // A dialog kept hidden after a cancelled save dialog comes back as it was.
    if (!kept) {
        // Captions and stored settings are loaded only for a new instance; loading them again
        // would overwrite the entries of a kept one.
        kept = new f_ExportASCII(owner);
        kept->Form_Load();
        kept->cbo_Delimiter->setFocus();
    }
    // The dialog can be deleted while its event loop runs, for instance with its owner, so it is
    // reached through a guarded pointer afterwards.
    QPointer<f_ExportASCII> dialog = kept;
    dialog->unload = false;
    if (showModal)
        showModal(*dialog);
    else
        dialog->exec();
    // Deleting at once, not later, also clears the kept pointer before this returns, so the next
    // run() builds a new dialog.
    if (dialog && dialog->unload) {
        m_Screen::DialogJumped = false;
        dialog->hide();
        delete dialog.data();
    }
}

// The captions come first because they fill the boxes: an entry can only be selected once it
// exists, and filling sets the selection back to the first.
void f_ExportASCII::Form_Load()
{
    Init_Captions();
    Init_Colors();
    Init_Settings();
}

void f_ExportASCII::Init_Captions()
{
    setWindowTitle(m_App::UIText(579));
    lbl_Delimiter->setText(m_App::UIText(580));
    lbl_Cellformat->setText(m_App::UIText(581));
    lbl_Decimalseparator->setText(m_App::UIText(582));
    chk_Title->setText(m_App::UIText(583));
    cmd_OK->setText(m_App::UIText(1));
    cmd_Cancel->setText(m_App::UIText(2));
    fill(*cbo_Delimiter, {584, 585, 586, 587});
    fill(*cbo_Cellformat, {588, 589, 590});
    fill(*cbo_Decimalseparator, {591, 592});
}

void f_ExportASCII::Init_Colors()
{
    const QColor back = m_UI::ToQColor(m_UI::UIBackColor);
    for (QWidget *w :
         {static_cast<QWidget *>(this), static_cast<QWidget *>(lbl_Delimiter),
          static_cast<QWidget *>(lbl_Cellformat), static_cast<QWidget *>(lbl_Decimalseparator),
          static_cast<QWidget *>(chk_Title)}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, back);
        w->setPalette(palette);
        // Without this, child widgets such as labels would not paint the background colour set in
        // their palette.
        w->setAutoFillBackground(true);
    }
}

int f_ExportASCII::entryOf(double value, int last)
{
    if (!(value > 0))
        return 0;
    if (value > last)
        return last;
    // nearbyint rounds in the current mode, the nearest with a half to even.
    return static_cast<int>(std::nearbyint(value));
}

void f_ExportASCII::Init_Settings()
{
    // The key names run crosswise to the boxes: "Separator" holds the column delimiter and
    // "Delimiter" the decimal separator. cmd_OK_Click writes them the same way, so a change must
    // be made in both. The second argument is each box's last position.
    cbo_Delimiter->setCurrentIndex(entryOf(stored("Separator"), 3));
    cbo_Cellformat->setCurrentIndex(entryOf(stored("CellFormat"), 2));
    cbo_Decimalseparator->setCurrentIndex(entryOf(stored("Delimiter"), 1));
    // A value between 0 and 1 leaves the box cleared.
    chk_Title->setChecked(stored("Captions") >= 1);
}

void f_ExportASCII::cmd_OK_Click()
{
    constexpr const char *where = "f_ExportASCII.cmd_OK_Click";
    // The options are kept before the target is asked for: a cancelled save dialog keeps
    // them too.
    trap::Step(where, __LINE__, [&] {
        m_Registry::INIPut("TabExport", "Separator", std::to_string(cbo_Delimiter->currentIndex()));
        m_Registry::INIPut("TabExport", "CellFormat",
                           std::to_string(cbo_Cellformat->currentIndex()));
        m_Registry::INIPut("TabExport", "Delimiter",
                           std::to_string(cbo_Decimalseparator->currentIndex()));
        m_Registry::INIPut("TabExport", "Captions", chk_Title->isChecked() ? "1" : "0");
    });
    const std::string filter = m_App::LangStr[199] + " " + m_App::LangStr[206] +
                               m_App::LangStr[200] + " " + m_App::LangStr[207];
    QPointer<f_ExportASCII> self(this);
    // Hiding ends the loop of exec(), but run() continues only after this handler has returned, so
    // unload is settled by the time it is read.
    hide();
    std::string path;
    trap::Step(where, __LINE__, [&] { path = exporter::ExportSaveDialog(filter); });
    if (!self || path.empty())
        return; // stays hidden and loaded
    QCoreApplication::processEvents();
    // Fetched only after the pending events have run, since they may change or close the active
    // document. With none active nothing is written, yet the dialog is still unloaded.
    QPointer<f_DOC> doc = m_Files::ActiveDocument();
    trap::Step(where, __LINE__, [&] {
        if (doc)
            exporter::TABSchreiben(*doc, path);
    });
    // The dialog may have gone during the export; members may be touched only if it is still
    // there.
    if (self) {
        unload = true;
        accept();
    }
}

void f_ExportASCII::cmd_Cancel_Click()
{
    reject();
}

void f_ExportASCII::reject()
{
    // Cancel and the window's close box unload the dialog; nothing is stored.
    unload = true;
    QDialog::reject();
}
