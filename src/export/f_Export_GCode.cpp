/*
 * Edits the program caption and the three templates of a G-code style and exports the active
 * document with them. The style list decides which settings section is read and written, and
 * choosing an entry reloads every box, so only the texts of the style shown at OK are stored.
 * Form_Load has to run before the dialog is shown, as it fills the list and loads the first style.
 * On OK, MakeIt stores the texts, asks for a target and then writes the file. Between box and
 * settings the texts change their line ends and pass through TextToSetting or SettingToText.
 */
#include "f_Export_GCode.h"

#include "DialogButtons.h"
#include "ExportMenu.h"
#include "ExportNC.h"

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

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// This list and styleTexts run in step with the entries of cbo_Style: index 1 means section "dinb"
// and text 145. A new style needs an entry in both, and the limits in Section and MakeIt have to
// follow.
constexpr std::array<const char *, 3> sections = {"dina", "dinb", "dinc"};
constexpr std::array<int, 3> styleTexts = {144, 145, 146};

/// A template as stored: between double quotes, so that leading and trailing blanks stay.
std::string quoted(const std::string &text)
{
    return "\"" + m_Strings::TextToSetting(text) + "\"";
}

} // namespace

f_Export_GCode::f_Export_GCode(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("f_Export_GCode"));
    setModal(true);
    cbo_Style = new QComboBox(this);
    cbo_Style->setObjectName(QStringLiteral("cbo_Style"));
    lbl_Style = new QLabel(this);
    lbl_Style->setObjectName(QStringLiteral("lbl_Style"));
    txt_ProgramCaption = new QLineEdit(this);
    txt_ProgramCaption->setObjectName(QStringLiteral("txt_Options(3)"));
    for (std::size_t i = 0; i < txt_Options.size(); ++i) {
        txt_Options[i] = new QPlainTextEdit(this);
        txt_Options[i]->setObjectName(QStringLiteral("txt_Options(%1)").arg(i));
        txt_Options[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves on to the next control instead of putting a tab character into the template.
        txt_Options[i]->setTabChangesFocus(true);
        txt_Options[i]->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    // The last label carries 99 in its object name but sits at index 4 of the array.
    constexpr std::array<int, 5> labelNumbers = {0, 1, 2, 3, 99};
    for (std::size_t i = 0; i < lbl_Options.size(); ++i) {
        lbl_Options[i] = new QLabel(this);
        lbl_Options[i]->setObjectName(QStringLiteral("lbl_Options(%1)").arg(labelNumbers[i]));
    }
    lbl_Options[4]->setWordWrap(true);
    QHBoxLayout *buttons = exportdialog::okCancelRow(this, cmd_OK, cmd_Cancel);

    // The layout sizes the dialog around its controls, the buttons last.
    auto *grid = new QGridLayout;
    grid->addWidget(lbl_Style, 0, 0);
    grid->addWidget(cbo_Style, 0, 1);
    grid->addWidget(lbl_Options[3], 1, 0);
    grid->addWidget(txt_ProgramCaption, 1, 1);
    // The boxes appear in the order 2, 0, 1, and the tab order set below follows the same
    // sequence.
    grid->addWidget(lbl_Options[2], 2, 0, Qt::AlignTop);
    grid->addWidget(txt_Options[2], 2, 1);
    grid->addWidget(lbl_Options[0], 3, 0, Qt::AlignTop);
    grid->addWidget(txt_Options[0], 3, 1);
    grid->addWidget(lbl_Options[1], 4, 0, Qt::AlignTop);
    grid->addWidget(txt_Options[1], 4, 1);
    grid->addWidget(lbl_Options[4], 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(buttons);
    // Each box shows about four lines of its own font; the 12 pixels allow for frame and margins.
    for (QPlainTextEdit *box : txt_Options)
        box->setFixedHeight(box->fontMetrics().lineSpacing() * 4 + 12);

    // activated fires only when the user picks an entry, not on setCurrentIndex, which is why
    // Init_Captions calls cbo_Style_Click itself. Picking the same entry again also fires and
    // brings back the stored texts.
    connect(cbo_Style, &QComboBox::activated, this, [this](int) { cbo_Style_Click(); });
    connect(cmd_OK, &QPushButton::clicked, this, &f_Export_GCode::cmd_OK_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &f_Export_GCode::cmd_Cancel_Click);
    setTabOrder(cbo_Style, txt_ProgramCaption);
    setTabOrder(txt_ProgramCaption, txt_Options[2]);
    setTabOrder(txt_Options[2], txt_Options[0]);
    setTabOrder(txt_Options[0], txt_Options[1]);
    setTabOrder(txt_Options[1], cmd_OK);
    setTabOrder(cmd_OK, cmd_Cancel);
}

void f_Export_GCode::run(QWidget *owner)
{
    f_Export_GCode dialog(owner);
    // Loading comes first, because until then the style list is empty and the boxes have no text.
    dialog.Form_Load();
    dialog.cbo_Style->setFocus();
    if (showModal)
        showModal(dialog);
    else
        dialog.exec();
    m_Screen::DialogJumped = false;
}

std::string f_Export_GCode::Section() const
{
    // currentIndex is -1 while the list is empty; the first style then stands in, so the array is
    // never read outside its range.
    const int index = cbo_Style->currentIndex();
    return sections[static_cast<std::size_t>(index >= 0 && index < 3 ? index : 0)];
}

void f_Export_GCode::Form_Load()
{
    Init_Colors();
    Init_Captions();
}

void f_Export_GCode::Init_Colors()
{
    const QColor back = m_UI::ToQColor(m_UI::UIBackColor);
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(lbl_Style)}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, back);
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    }
    for (QLabel *label : lbl_Options) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, back);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    }
}

void f_Export_GCode::Init_Captions()
{
    cbo_Style->setEnabled(false);
    cbo_Style->clear();
    for (int n : styleTexts)
        cbo_Style->addItem(m_App::UIText(n));
    cbo_Style->setEnabled(true);
    // The boxes are loaded only after the list is filled and an entry is chosen, because
    // cbo_Style_Click takes its section from the current index.
    cbo_Style->setCurrentIndex(0);
    cbo_Style_Click();
    lbl_Style->setText(m_App::UIText(389));
    // Entry i belongs to lbl_Options[i]: 650 lands beside the program caption, and 649 on the
    // wrapped label that spans both columns.
    constexpr std::array<int, 5> labelTexts = {614, 615, 648, 650, 649};
    for (std::size_t i = 0; i < lbl_Options.size(); ++i)
        lbl_Options[i]->setText(m_App::UIText(labelTexts[i]));
    cmd_OK->setText(m_App::UIText(1));
    cmd_Cancel->setText(m_App::UIText(2));
    setWindowTitle(m_App::UIText(458));
    cbo_Style->setVisible(true);
}

std::string f_Export_GCode::boxText(const QPlainTextEdit &box)
{
    // The box separates lines with "\n" alone, while the stored form uses "\r\n". setBoxText does
    // the reverse, so a text that is loaded and saved does not gather extra line ends.
    return box.toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
}

void f_Export_GCode::setBoxText(QPlainTextEdit &box, const std::string &text)
{
    box.setPlainText(
        QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void f_Export_GCode::cbo_Style_Click()
{
    // Section names are not case-sensitive.
    const QString section = QString::fromStdString(Section()).toUpper();
    // The default passes through SettingToText just like a stored value, so it has to be written
    // in the stored form.
    auto value = [&](const char *key, const char *def) {
        return m_Strings::SettingToText(m_Registry::INIGetDefault(section.toStdString(), key, def));
    };
    txt_ProgramCaption->setText(QString::fromStdString(value("ProgramCaption", "Program-Name")));
    setBoxText(*txt_Options[2], value("ProgramName", "% (#)"));
    setBoxText(*txt_Options[0], value("ToolChangeMode", "T# M6"));
    setBoxText(*txt_Options[1], value("SpindleMode", "S# M3"));
}

void f_Export_GCode::cmd_OK_Click()
{
    MakeIt();
}

void f_Export_GCode::cmd_Cancel_Click()
{
    reject();
}

void f_Export_GCode::MakeIt()
{
    constexpr const char *where = "f_Export_GCode.MakeIt";
    trap::Step(where, __LINE__, [] { m_Registry::INIGetDefault("Export", "Mode", "gcode"); });
    // This gives the same style as Section() for an empty selection: -1 becomes 0. The index is
    // needed here as well, to pick the filter's text.
    const std::size_t style =
        static_cast<std::size_t>(std::max(0, std::min(2, cbo_Style->currentIndex())));
    const std::string section = sections[style];
    std::string filter;
    trap::Step(where, __LINE__, [&] {
        filter = m_Files::GetDialectFilter(
            section, m_App::LangStr[static_cast<std::size_t>(styleTexts[style])]);
    });
    // The templates are kept before the target is asked for: a cancelled save dialog
    // keeps them too.
    const std::string header = m_Strings::TextToSetting(boxText(*txt_Options[2]));
    // The settings get the texts in double quotes, while header, which goes to the writer, holds
    // the program name template without them.
    trap::Step(where, __LINE__, [&] {
        m_Registry::INIPut(section, "ProgramCaption",
                           quoted(txt_ProgramCaption->text().toStdString()));
        m_Registry::INIPut(section, "ProgramName", quoted(boxText(*txt_Options[2])));
        m_Registry::INIPut(section, "ToolChangeMode", quoted(boxText(*txt_Options[0])));
        m_Registry::INIPut(section, "SpindleMode", quoted(boxText(*txt_Options[1])));
    });
    std::string path;
    trap::Step(where, __LINE__, [&] { path = exporter::ExportSaveDialog(filter); });
    // Cancelling the save dialog closes this one too, through accept(), since the templates are
    // already stored.
    if (path.empty()) {
        accept();
        return;
    }
    std::string from;
    trap::Step(where, __LINE__, [&] { from = m_Registry::INIGet("Export", "ModeFrom"); });
    // processEvents and the export may handle events that destroy this dialog; the pointer then
    // turns null and the final accept() is skipped.
    QPointer<f_Export_GCode> self(this);
    hide();
    QCoreApplication::processEvents();
    // The document is fetched after the pending events have run. If none is active, written stays
    // false, no file is offered and the dialog still closes.
    QPointer<f_DOC> doc = m_Files::ActiveDocument();
    bool written = false;
    trap::Step(where, __LINE__, [&] {
        if (doc)
            written = exporter::ExportGCodeAllgemein(*doc, path, section, from, header);
    });
    if (written)
        trap::Step(where, __LINE__, [&] { exporter::OfferOpen(path); });
    if (self)
        accept();
}
