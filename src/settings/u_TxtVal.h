#pragma once

#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <string>

class u_TxtVal;

/// The text box of u_TxtVal. Every way text can arrive passes the box's filter: typed
/// keys, Ctrl+V, the context menu's paste, the middle-button paste of the selection and
/// drops.
class u_TxtValEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit u_TxtValEdit(u_TxtVal &owner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    u_TxtVal &owner;
};

/// A box for entering a number, or a text in a fixed letter case. It filters typed and
/// pasted characters by its input mode (EingabeModus: 0 numeric, 1 free text, 2 lower
/// case, 3 upper case), keeps one decimal point and a sign only in front in numeric mode,
/// writes a value with at most Stellen decimals, can clamp the value to Min..Max, and
/// reports Change once the user has paused for m_App::ResponseTimeMs: every change of
/// the text restarts the delay, so a burst of changes is reported once.
///
/// Key codes are the runtime's: 1 Ctrl+A, 3 Ctrl+C, 8 Backspace, 22 Ctrl+V, 24 Ctrl+X,
/// 26 Ctrl+Z, otherwise the character's code.
class u_TxtVal : public QWidget
{
    Q_OBJECT
public:
    /// The properties stored with a form's design, with their defaults.
    struct Design
    {
        bool Enabled = true;
        std::int16_t Stellen = 4;
        bool NurPositiv = false;
        std::uint32_t BackColor = 0x80000005;
        std::int32_t EingabeModus = 0;
        std::int16_t Delay = 0;
        bool UseRange = false;
        double Min = 0;
        double Max = 0;
        std::int32_t SelStart = 0;
        std::int32_t SelLength = 0;

        bool operator==(const Design &) const = default;
    };

    explicit u_TxtVal(QWidget *parent = nullptr);
    ~u_TxtVal() override;

    /// True suppresses Change; every assignment, of either value, stops a pending report.
    bool Calm() const { return calm; }
    void SetCalm(bool on);

    /// Adds one key at the end of the text, wherever the caret stands: Backspace removes
    /// the last character, a key FilteredKey rejects changes nothing.
    void AddChar(int keyAscii);

    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on);

    /// The key after the input-mode filter for a text box holding existingText; 0 rejects.
    std::int16_t FilteredKey(const std::string &existingText, int keyAscii) const;

    /// The control's own window.
    QWidget *hWnd() { return this; }

    /// The value: the leading number of the text ("." as point; empty is 0), its absolute
    /// value while NurPositiv is on. Setting writes it with at most Stellen decimals
    /// (halves away from zero), at least one digit before the point, no trailing zeros,
    /// and keeps the caret position.
    double d() const;
    void SetD(double value);

    std::int16_t Stellen() const { return design.Stellen; }
    void SetStellen(std::int16_t places) { design.Stellen = places; }
    bool NurPositiv() const { return design.NurPositiv; }
    void SetNurPositiv(bool on) { design.NurPositiv = on; }
    std::uint32_t BackColor() const { return design.BackColor; }
    void SetBackColor(std::uint32_t color);
    std::int32_t EingabeModus() const { return design.EingabeModus; }
    void SetEingabeModus(std::int32_t mode) { design.EingabeModus = mode; }
    std::string Text() const;
    void SetText(const std::string &text);
    /// Stored and kept only: the delay in use is m_App::ResponseTimeMs.
    std::int16_t Delay() const { return design.Delay; }
    void SetDelay(std::int16_t ms) { design.Delay = ms; }
    bool UseRange() const { return design.UseRange; }
    void SetUseRange(bool on) { design.UseRange = on; }
    double Min() const { return design.Min; }
    void SetMin(double value) { design.Min = value; }
    double Max() const { return design.Max; }
    void SetMax(double value) { design.Max = value; }
    /// Reading takes the box's caret and remembers it; setting remembers and moves it.
    std::int32_t SelStart();
    void SetSelStart(std::int32_t position);
    std::int32_t SelLength();
    void SetSelLength(std::int32_t length);

    /// Loading of a stored design: every property, Enabled for the control itself only,
    /// BackColor to the box, SelStart and SelLength only remembered.
    void ReadProperties(const Design &stored);
    /// What a form stores of this control.
    Design WriteProperties() const { return design; }

    /// Text the clipboard gives, as the input mode admits it: numeric keeps
    /// "0123456789.-" with "," read as ".", only the first point and only a first minus
    /// that stands first; 1 unchanged; 2 lower case; 3 upper case; any other mode "".
    std::string FilterPastedText(const std::string &text) const;
    /// The value as SetD writes it.
    static std::string FormatValue(double value, std::int16_t places);

    /// The key filter (one typed character); the text box calls it for each key. A typed
    /// character goes into the box as filtered; true means the box must still handle the
    /// original key itself (Backspace, Ctrl+Z, a control key the mode lets through).
    bool TB_KeyPress(int &keyAscii);
    /// Pastes the text at the caret, replacing the selection, through the paste filter.
    void PasteText(const std::string &text);
    /// Stops the timer; late ticks and resizing then do nothing.
    void Terminate();

    QLineEdit &tb() { return *box; }
    QTimer &Timer1() { return timer; }

signals:
    void KeyPress(int &keyAscii);
    void KeyUp(int keyCode, int shift);
    void KeyDown(int keyCode, int shift);
    void Change();
    void Click();
    void DblClick();
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class u_TxtValEdit;

    void tb_Change();
    void Timer1_Timer();
    void ClampToRange();
    void setBoxText(const std::string &text);

    u_TxtValEdit *box;
    QTimer timer;
    Design design;
    bool calm = false;
    bool Terminated = false;
    bool inKeyFilter = false;
    bool inResize = false;
};
