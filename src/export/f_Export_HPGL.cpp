/*
 * Collects the choices for writing arcs and circles, stores them and starts the HPGL export. run()
 * builds the dialog, lets Form_Load fill it and then blocks until it closes; loading reads the
 * stored values first and derives the enabled state from them afterwards. OK stores the choices
 * before it asks for a target, so they stay stored even when no file is chosen. It then hides the
 * dialog, lets pending events run, writes the active document and closes the dialog last.
 */
#include "f_Export_HPGL.h"

#include "DialogButtons.h"
#include "ExportHPGL.h"
#include "ExportMenu.h"
#include "HPGLWriter.h"

#include "core/ErrorTrap.h"
#include "core/UIText.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "core/m_Strings.h"
#include "core/m_UI.h"
#include "core/m_UI_Settings.h"
#include "core/m_VBExtensions.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/editor/CmaxCtl.h"
#include "settings/u_TxtVal.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char *section = "Export";
constexpr double defaultDeviation = 0.02;
constexpr int defaultCount = 72;
constexpr int maxCount = 100000;
/// Decimal places of the deviation box: the stored form "0.0##" and the lower limit
/// 0.001 both need three.
constexpr std::int16_t deviationPlaces = 3;

} // namespace

f_Export_HPGL::f_Export_HPGL(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("f_Export_HPGL"));
    setModal(true);
    chk_DoLines = new QCheckBox(this);
    chk_DoLines->setObjectName(QStringLiteral("chk_DoLines"));
    for (std::size_t i = 0; i < opt_Mode.size(); ++i) {
        // Both buttons have the dialog as parent, so Qt treats them as one exclusive group:
        // checking one unchecks the other. LoadSettings relies on this when both mode keys are
        // set.
        opt_Mode[i] = new QRadioButton(this);
        opt_Mode[i]->setObjectName(QStringLiteral("opt_Mode(%1)").arg(i));
        lbl_Mode[i] = new QLabel(this);
        lbl_Mode[i]->setObjectName(QStringLiteral("lbl_Mode(%1)").arg(i));
    }
    txt_Deviation = new u_TxtVal(this);
    txt_Deviation->setObjectName(QStringLiteral("txt_Deviation"));
    txt_Deviation->SetStellen(deviationPlaces);
    spn_Count = new QSpinBox(this);
    spn_Count->setObjectName(QStringLiteral("spn_Count"));
    spn_Count->setRange(1, maxCount);
    QHBoxLayout *buttons = exportdialog::okCancelRow(this, cmd_OK, cmd_Cancel);

    // The layout sizes the dialog around its controls, the buttons last.
    auto *grid = new QGridLayout;
    grid->addWidget(chk_DoLines, 0, 0, 1, 3);
    grid->addWidget(opt_Mode[0], 1, 0, 1, 3);
    grid->addWidget(lbl_Mode[0], 2, 1);
    grid->addWidget(txt_Deviation, 2, 2);
    grid->addWidget(opt_Mode[1], 3, 0, 1, 3);
    grid->addWidget(lbl_Mode[1], 4, 1);
    grid->addWidget(spn_Count, 4, 2);
    // The options span all three columns, while their labels and boxes start in column 1; the 16
    // pixels of column 0 are the indent under each option.
    grid->setColumnMinimumWidth(0, 16);
    grid->setColumnStretch(1, 1);
    // The deviation box borrows its minimum size from the spin box, so that the two entry fields
    // line up in column 2.
    txt_Deviation->setMinimumWidth(spn_Count->sizeHint().width());
    txt_Deviation->setMinimumHeight(spn_Count->sizeHint().height());
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(buttons);

    // Clicks only: the values loaded by the program raise none, so the load applies the
    // rule itself.
    connect(chk_DoLines, &QCheckBox::clicked, this, [this] { EnableControls(); });
    for (QRadioButton *option : opt_Mode)
        connect(option, &QRadioButton::clicked, this, [this] { EnableControls(); });
    connect(cmd_OK, &QPushButton::clicked, this, &f_Export_HPGL::cmd_OK_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &f_Export_HPGL::cmd_Cancel_Click);
    // Each call puts its second widget directly after its first, so the calls build one chain and
    // must stay in this order.
    setTabOrder(chk_DoLines, opt_Mode[0]);
    setTabOrder(opt_Mode[0], txt_Deviation);
    setTabOrder(txt_Deviation, opt_Mode[1]);
    setTabOrder(opt_Mode[1], spn_Count);
    setTabOrder(spn_Count, cmd_OK);
    setTabOrder(cmd_OK, cmd_Cancel);
}

void f_Export_HPGL::run(QWidget *owner)
{
    f_Export_HPGL dialog(owner);
    dialog.Form_Load();
    if (showModal)
        showModal(dialog);
    else
        dialog.exec();
    // Reset after either way of running, once the dialog has closed, so that its state does not
    // carry over to the next dialog.
    m_Screen::DialogJumped = false;
}

void f_Export_HPGL::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_Screen::dojump(*this);
}

std::string f_Export_HPGL::StoredDeviationText(const std::string &stored)
{
    // The runtime's reader: a comma ends the number, so "0,05" reads as 0.
    const double value = m_Strings::Val(stored);
    // Written as a negated test so that a NaN also takes the default. A stored "0" or "-3" shows
    // the default of 0.02, a stored "2" the maximum of 0.5.
    if (!(value > 0))
        return u_TxtVal::FormatValue(defaultDeviation, deviationPlaces);
    if (value >= DeviationMax)
        return u_TxtVal::FormatValue(DeviationMax, deviationPlaces);
    std::string text = m_Strings::FormatHeidenhain(value);
    // OK reads the box's text back through Val, which ends at a comma: without the point, 0.05
    // would come back as 0.
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

void f_Export_HPGL::Form_Load()
{
    // The order counts: the captions must be in place before adjustSize measures the controls, and
    // the stored values must be loaded before EnableControls reads the check states.
    constexpr const char *where = "f_Export_HPGL.Form_Load";
    trap::Step(where, __LINE__, [this] { Init_Captions(); });
    trap::Step(where, __LINE__, [this] { Init_Colors(); });
    trap::Step(where, __LINE__, [this] { LoadSettings(); });
    trap::Step(where, __LINE__, [this] { EnableControls(); });
    trap::Step(where, __LINE__, [this] {
        adjustSize();
        m_Screen::FitDialogToControl(*this, *cmd_Cancel);
    });
}

void f_Export_HPGL::Init_Captions()
{
    setWindowTitle(m_App::UIText(727));
    chk_DoLines->setText(m_App::UIText(728));
    opt_Mode[0]->setText(m_App::UIText(729));
    // The limits shown come from the same constants that LoadSettings gives to the box, so label
    // and box cannot drift apart.
    lbl_Mode[0]->setText(m_App::UIText(730) +
                         QString::fromStdString(" (" + m_VBExtensions::StrDot(DeviationMin) + "-" +
                                                m_VBExtensions::StrDot(DeviationMax) + ")"));
    opt_Mode[1]->setText(m_App::UIText(731));
    lbl_Mode[1]->setText(m_App::UIText(732));
    cmd_OK->setText(m_App::UIText(1));
    cmd_Cancel->setText(m_App::UIText(2));
}

void f_Export_HPGL::Init_Colors()
{
    const QColor back = m_UI::ToQColor(m_UI::UIBackColor);
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(chk_DoLines),
                       static_cast<QWidget *>(opt_Mode[0]), static_cast<QWidget *>(opt_Mode[1]),
                       static_cast<QWidget *>(lbl_Mode[0]), static_cast<QWidget *>(lbl_Mode[1])}) {
        // Works on a copy of the widget's own palette, so its other colours stay. The child
        // widgets paint the Window colour only because automatic filling is switched on below.
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, back);
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    }
}

void f_Export_HPGL::LoadSettings()
{
    // With no stored keys the defaults 1 and 0 select the deviation. When both keys are set, the
    // fixed count wins, because its button is checked later; when both are 0, neither is checked
    // here.
    if (m_Registry::INIGetLong(section, "HPGLExportModeDeviation", 1) != 0)
        opt_Mode[0]->setChecked(true);
    txt_Deviation->SetText(StoredDeviationText(m_Registry::INIGet(section, "HPGLExportDeviation")));
    txt_Deviation->SetDelay(100);
    txt_Deviation->SetCalm(false);
    txt_Deviation->SetMin(DeviationMin);
    txt_Deviation->SetMax(DeviationMax);
    txt_Deviation->SetUseRange(true);
    if (m_Registry::INIGetLong(section, "HPGLExportModeFixedCount", 0) != 0)
        opt_Mode[1]->setChecked(true);
    // Widening to 64 bits first keeps the absolute value defined for the smallest 32-bit number. A
    // stored -36 shows 36, a missing key or 0 shows 72, and 250000 shows 100000.
    const std::int64_t count = std::llabs(
        static_cast<std::int64_t>(m_Registry::INIGetLong(section, "HPGLExportFixedCount", 0)));
    spn_Count->setValue(count == 0 ? defaultCount
                                   : static_cast<int>(std::min<std::int64_t>(count, maxCount)));
    chk_DoLines->setChecked(std::llabs(static_cast<std::int64_t>(
                                m_Registry::INIGetLong(section, "HPGLExportLines", 0))) != 0);
}

void f_Export_HPGL::EnableControls()
{
    // The count side is enabled whenever the deviation is not selected, so it is also active with
    // neither option set. That matches cmd_OK_Click, which then takes line mode 1.
    const bool lines = chk_DoLines->isChecked();
    const bool byDeviation = opt_Mode[0]->isChecked();
    for (QRadioButton *option : opt_Mode)
        option->setEnabled(lines);
    lbl_Mode[0]->setEnabled(lines && byDeviation);
    txt_Deviation->SetEnabled(lines && byDeviation);
    lbl_Mode[1]->setEnabled(lines && !byDeviation);
    spn_Count->setEnabled(lines && !byDeviation);
}

void f_Export_HPGL::cmd_Cancel_Click()
{
    reject();
}

void f_Export_HPGL::cmd_OK_Click()
{
    constexpr const char *where = "f_Export_HPGL.cmd_OK_Click";
    // The choices are copied before any further dialog opens or events run, so that what is stored
    // and what is written come from the same state.
    const bool lines = chk_DoLines->isChecked();
    const bool byDeviation = opt_Mode[0]->isChecked();
    const std::string deviationText = txt_Deviation->Text();
    trap::Step(where, __LINE__, [&] {
        m_Registry::INIPut(section, "HPGLExportLines", lines ? "1" : "0");
        m_Registry::INIPut(section, "HPGLExportModeDeviation", byDeviation ? "1" : "0");
        m_Registry::INIPut(section, "HPGLExportDeviation", deviationText);
        m_Registry::INIPut(section, "HPGLExportModeFixedCount",
                           opt_Mode[1]->isChecked() ? "1" : "0");
        m_Registry::INIPut(section, "HPGLExportFixedCount", std::to_string(spn_Count->value()));
    });
    // The box clamps a typed value only after its delay, and the spin box may hold what
    // was typed over its text: what goes to the writer is clamped here.
    const int lineMode = byDeviation ? 0 : 1;
    // The argument's meaning depends on lineMode: a deviation in millimetres for 0, a number of
    // lines per full circle for 1. A typed 2 that the box has not yet clamped gives 0.5 here, a
    // typed 0 gives 0.001.
    const double argument =
        byDeviation ? std::clamp(m_Strings::Val(deviationText), DeviationMin, DeviationMax)
                    : static_cast<double>(std::max(1, spn_Count->value()));
    std::string filter;
    trap::Step(where, __LINE__,
               [&] { filter = m_Files::GetDialectFilter("hpgl", m_App::LangStr[733]); });
    std::string path;
    trap::Step(where, __LINE__, [&] { path = exporter::ExportSaveDialog(filter); });
    // Turns null if the dialog is destroyed while events run below; the final accept() is then
    // skipped instead of touching a deleted object.
    QPointer<f_Export_HPGL> self(this);
    hide();
    // No target means nothing to write, but the dialog still closes as accepted, since the options
    // are already stored.
    if (path.empty()) {
        accept();
        return;
    }
    QCoreApplication::processEvents();
    // Looked up only after the events have run, because they may change which document is active.
    // Without one, written stays false and no file is offered for opening.
    QPointer<f_DOC> doc = m_Files::ActiveDocument();
    bool written = false;
    trap::Step(where, __LINE__, [&] {
        if (!doc)
            return;
        const bool ordered = exporter::IsOrderedLanguage(doc->Editor().Language());
        written = exporter::ExportHPGL(*doc, path, lines, lineMode, argument, ordered);
    });
    if (written)
        trap::Step(where, __LINE__, [&] { exporter::OfferOpen(path); });
    if (self)
        accept();
}
