#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class u_TxtVal;

/// The HPGL export dialog: how arcs and circles are written, as AA and CI commands or as
/// chains of lines whose number follows from a chord deviation (opt_Mode(0)) or is fixed
/// per full circle (opt_Mode(1)). OK stores the options in the section "Export", asks for
/// the target, writes the active document as HPGL and offers to open it. Cancel stores
/// nothing.
///
/// The two options may both be unset (both mode keys stored as "0"): the count then
/// applies.
class f_Export_HPGL : public QDialog
{
    Q_OBJECT
public:
    explicit f_Export_HPGL(QWidget *owner = nullptr);

    /// Loads the dialog and runs it modally over owner; it is gone when this returns.
    static void run(QWidget *owner);
    /// Runs a loaded dialog in place of exec(); tests put a hook here that drives the
    /// dialog and returns, so that no test waits for a user.
    static inline std::function<void(f_Export_HPGL &dialog)> showModal;

    /// The limits of the deviation box, in millimetres.
    static constexpr double DeviationMin = 0.001;
    static constexpr double DeviationMax = 0.5;

    QCheckBox *chk_DoLines = nullptr;
    std::array<QRadioButton *, 2> opt_Mode{};
    std::array<QLabel *, 2> lbl_Mode{};
    u_TxtVal *txt_Deviation = nullptr;
    QSpinBox *spn_Count = nullptr;
    QPushButton *cmd_OK = nullptr;
    QPushButton *cmd_Cancel = nullptr;

    void Form_Load();
    /// The mode controls follow the check box and the selected option.
    void EnableControls();
    void cmd_OK_Click();
    void cmd_Cancel_Click();

    /// The deviation a stored value shows: 0 or less (or no number) 0.02, 0.5 or more 0.5,
    /// else the value with up to three decimals ("." as point).
    static std::string StoredDeviationText(const std::string &stored);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Init_Colors();
    void Init_Captions();
    void LoadSettings();
};
