#pragma once

#include "SettingsOptions.h"

#include "document/m_VKT.h"

#include <QDialog>
#include <QLabel>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QActionGroup;
class QAction;
class QButtonGroup;
class QCheckBox;
class QColorDialog;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class u_TxtVal;

/// A colour swatch: a plain label painted in its colour; a click picks a new one.
class ColorSwatch : public QLabel
{
public:
    explicit ColorSwatch(QWidget *parent = nullptr);
    /// Paints the swatch in a colour 0x00BBGGRR.
    void showColor(std::uint32_t color);
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

/// The settings dialog: a page tree on the left, fifteen pages on the right of which one
/// is shown, OK and Cancel below and Apply on the interpretation page. The widgets show
/// and edit `Model`, the data side of the dialog (settings::Controls): LoadOptions fills
/// it when the dialog loads, SaveOptions writes it on OK and Apply. The program-option
/// widgets are read into the model before saving; the dialect widgets write the shown
/// dialect record on every user change, so filling them from code never writes back.
///
/// Enter presses OK wherever the focus is; Esc and the close box act as Cancel; every
/// close stores the selected tree node under "Window"/"LastOption".
class f_Settings : public QDialog
{
    Q_OBJECT

public:
    /// Loads the dialog (Form_Load) with the owner as parent.
    explicit f_Settings(QWidget *owner = nullptr);
    ~f_Settings() override;

    /// The dialog while one is loaded.
    static f_Settings *instance();
    /// Loads the dialog, runs it modally over the owner and unloads it.
    static void run(QWidget *owner);
    /// Runs a loaded dialog modally; unset, exec(). Tests put a hook here that drives the
    /// dialog and returns, so that no test waits for a user.
    static inline std::function<void(f_Settings &dialog)> showModal;
    /// The common dialogs of the pages. Unset, the real dialogs run. The colour hook runs
    /// the prepared colour dialog and says whether it was confirmed; the folder hook gets
    /// the title and gives the chosen folder, the file hook gets title, start folder and
    /// filter and gives the chosen file ("" for Cancel).
    static inline std::function<bool(QColorDialog &dialog)> colorDialog;
    static inline std::function<std::string(const std::string &title)> folderDialog;
    static inline std::function<std::string(const std::string &title, const std::string &folder,
                                            const std::string &filter)>
        fileDialog;

    // Form state.
    m_VKT::GraphicsSettingsRecord GraphicsAtLoad;
    std::int16_t StilIndex = 0;
    bool Loading = false;
    settings::Controls Model;

    // Form-level controls.
    QTreeWidget *tv_Einstellungen = nullptr;
    /// The pages by index 0 to 13 and 31; the other slots hold no page.
    std::array<QWidget *, 32> pic{};
    std::array<QLabel *, 32> lbl_help{};
    QComboBox *cbo_Stil = nullptr;
    /// The dialect label of pages 3, 4, 5 and 7, in that order.
    std::array<QLabel *, 4> lbl_Stil{};
    QPushButton *cmd_OK = nullptr;
    QPushButton *cmd_Cancel = nullptr;
    QPushButton *cmd_Apply = nullptr;
    QPushButton *cmd_Dummy = nullptr;

    // Page 0: font.
    QLabel *lbl_Schriftart = nullptr;
    QLabel *lbl_Groesse = nullptr;
    QLabel *lbl_Vorschau = nullptr;
    QFontComboBox *FontCombo1 = nullptr;
    QComboBox *cbo_FontSize = nullptr;
    QLabel *lbl_FontVorschau = nullptr;

    // Pages 1 and 2: editor and program behaviour.
    QCheckBox *chk_ExterneAenderung = nullptr;
    QCheckBox *chk_YellowLine = nullptr;
    QCheckBox *chk_LineNumbering = nullptr;
    QCheckBox *chk_NeuesDokument = nullptr;
    QCheckBox *chk_PfadInFenstertitel = nullptr;
    QCheckBox *chk_PfadInReiter = nullptr;

    // Page 3: word lists 1 to 3 (index 0 unused).
    std::array<QPlainTextEdit *, 4> txt_SyntaxWoerter{};
    QLabel *lbl_EinzelneWoerter = nullptr;
    QLabel *lbl_WoerterGruppe2 = nullptr;
    QLabel *lbl_Kommentarzeichen = nullptr;

    // Page 4: extensions.
    QLabel *lbl_Extensions = nullptr;
    QLineEdit *txt_Extensions = nullptr;

    // Page 5: interpretation.
    QLabel *lbl_Ebene = nullptr;
    QComboBox *cbo_Ebene = nullptr;
    QLabel *lbl_Bezeichner = nullptr;
    std::array<QLineEdit *, 6> txt_G1n{};
    QLabel *lbl_RotationAxis = nullptr;
    QComboBox *cbo_RotationAxis = nullptr;
    QCheckBox *chk_ReverseAngle = nullptr;
    QLabel *lbl_StartPunkt = nullptr;
    QLineEdit *txt_StartX = nullptr;
    QLineEdit *txt_StartY = nullptr;
    QLineEdit *txt_StartZ = nullptr;
    QLabel *lbl_Codes = nullptr;
    QLineEdit *txt_WerkzeugCode = nullptr;
    QLineEdit *txt_VorschubCode = nullptr;
    QLineEdit *txt_DrehzahlCode = nullptr;
    QLabel *lbl_BogenAuswertung = nullptr;
    QComboBox *cbo_Bogen = nullptr;
    QCheckBox *chk_VollKreis = nullptr;
    QCheckBox *chk_BogenTausch = nullptr;
    QLineEdit *txt_EilgangAb = nullptr;
    QLineEdit *txt_Skalierung = nullptr;
    QLineEdit *txt_BogenSkalierung = nullptr;

    // Page 6: paths (no tree node).
    std::array<QLabel *, 4> lbl_Pfade{};
    std::array<QLineEdit *, 3> txt_Pfade{};
    std::array<QPushButton *, 3> cmd_Pfade{};

    // Page 7: typing aids.
    QCheckBox *chk_KommaZuPunkt = nullptr;
    QCheckBox *chk_ZuNullWandeln = nullptr;
    QCheckBox *chk_ImmerGross = nullptr;
    QLabel *lbl_ImmerGross = nullptr;
    QLineEdit *txt_ImmerGross = nullptr;

    // Page 8: tool database (no tree node).
    std::array<QRadioButton *, 3> opt_WDB{};
    QCheckBox *chk_WDB = nullptr;
    QLineEdit *txt_WDB = nullptr;
    QPushButton *cmd_WDB = nullptr;

    // Pages 9 and 10: simulation and DXF import (no tree node).
    std::array<u_TxtVal *, 2> txt_Aufloesung{};
    u_TxtVal *txt_LaufzeitKorrektur = nullptr;
    QCheckBox *chk_DXF_PolyLinienAuslassen = nullptr;
    QCheckBox *chk_DXF_Nur_Elemente = nullptr;

    // Page 11: automatic re-interpretation.
    QCheckBox *chk_BackplotRefresh = nullptr;
    QCheckBox *chk_BackplotRefreshSingle = nullptr;
    QSpinBox *txt_BackplotSchwelle = nullptr;

    // Page 12: appearance. lbl_Background(1) and (2); slot 0 unused.
    std::array<ColorSwatch *, 3> lbl_Background{};
    ColorSwatch *lbl_AnimationColor = nullptr;
    std::array<ColorSwatch *, 2> lbl_DotEnd{};
    QSpinBox *spn_DotEnd = nullptr;
    QSpinBox *spn_OriginLinesWidth = nullptr;
    QComboBox *cbo_Extension = nullptr;
    QPushButton *cmd_AppearanceStandard = nullptr;

    // Page 13: OpenGL. lbl_AntiAlias(2) is the OpenGL description.
    std::array<QLabel *, 3> lbl_AntiAlias{};
    QCheckBox *chk_OpenGLUseHardware = nullptr;
    QComboBox *cbo_AA = nullptr;
    QSlider *sld_KreisAufloesung = nullptr;
    QSlider *sld_LineWidth = nullptr;
    QPushButton *cmd_AppearanceStandard2 = nullptr;

    // Page 31: tabs and icon size.
    QSlider *sld_Tabs = nullptr;
    QCheckBox *chk_AutoScroll = nullptr;
    /// tbr_24, tbr_32, tbr_48, tbr_64 with their "cad_new" buttons.
    std::array<QToolBar *, 4> tbr{};
    std::array<QAction *, 4> tbr_cad_new{};
    QPushButton *cmd_TabsStandard = nullptr;

    /// The tree node 1 to 11 that is selected; 0 for none.
    int SelectedNode() const;
    /// The page of that Tag, or null.
    QWidget *PageOf(std::string_view tag) const;
    /// The page shown (visible), or null.
    QWidget *ShownPage() const;

    // Procedures and handlers.
    void Init_Captions();
    void InitTree();
    void Init_Colors();
    void InitIconBars();
    void LoadIconPreviews();
    void tv_Einstellungen_NodeClick(QTreeWidgetItem *node);
    void cbo_Stil_Click();
    void cmd_OK_Click();
    void cmd_Apply_Click();
    void cmd_Cancel_Click();
    void FontCombo1_Click();
    void cbo_FontSize_Click();
    void cmd_AppearanceStandard_Click();
    void cmd_AppearanceStandard2_Click();
    void chk_OpenGLUseHardware_Click();
    void cmd_TabsStandard_Click();
    void cmd_Pfade_Click(int index);
    void cmd_WDB_Click();
    void opt_WDB_Click(int index);
    /// The colour the user picks, starting from a colour; the start colour on Cancel.
    std::uint32_t PickColor(std::uint32_t start);
    void IconSize_Show(int size);
    int IconSize_Get() const;

protected:
    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void connectControls();
    /// The program-option widgets from the model, and back.
    void showControls();
    void readControls();
    /// Writes the selected node to "Window"/"LastOption"; nothing without a selection.
    void storeLastOption();
    /// The shown dialect record.
    settings::DialectOptions &shownRecord();
    void txt_G1n_Change();
    void placeDialectCombo();
    void showSwatches();

    bool jumped = false;
};
