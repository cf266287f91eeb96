#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QImage;
class QLabel;
class QPixmap;
class QPoint;
class QWidget;

namespace platform {
class RichTextBox;
}

/// What the core, the readers and the document window use of the main window. The main
/// window installs its implementation when it loads; until then (and in tests that install
/// nothing) every call goes to a base whose members do nothing, so a recording fake
/// overrides only what a test checks. The windows below the main window reach it only
/// through these members, never by looking its widgets up.
namespace mf {

/// The status bar's coordinate box and the caret label beside it, whose height and font the
/// box takes; null while there is no status bar.
struct CoordinatePanes
{
    platform::RichTextBox *box = nullptr;
    QLabel *label = nullptr;
};

class Services
{
public:
    virtual ~Services() = default;

    /// Progress of a long operation in the status bar. Init with a total of 0 shows nothing.
    virtual void Progress_Init(std::int32_t total) {}
    /// Sets the percentage from value and lets the message loop run once.
    virtual void Progress_Show(std::int32_t value) {}
    /// Hides the bar; harmless when nothing is shown.
    virtual void Progress_Reset() {}

    /// Stores one deferred command for the 10 ms one-shot timer (a later call replaces it).
    virtual void Timer_Kick(const std::string &command) {}
    /// The command dispatcher; the key is lower-cased by the dispatcher.
    virtual void Mnu_Distribute(const std::string &commandKey) {}
    /// Recomputes every command's state; the label only names the caller.
    virtual void RDisp(const std::string &callerLabel) {}
    /// Enables the document commands exactly while documents are open.
    virtual void Init_UpdateUI(const std::string &callerLabel) {}
    /// Lays the status bar out again after its line and column text changed.
    virtual void pic_Bottom_ResizeFast() {}
    /// Registers the seven dialects as editor languages again from their sections.
    virtual void SprachenRegistrieren() {}
    /// Sets the automatic scrolling of every toolbar pager of the main window.
    virtual void Pagers_SetAutoScroll(bool on) {}

    // The document tab strip: one tab per document window, named by the window's Tag.
    /// Adds the tab of that tag with that caption and selects it.
    virtual void DocumentTab_Add(int tag, const std::string &caption) {}
    /// Selects the tab of that tag; nothing when there is none.
    virtual void DocumentTab_Select(int tag) {}
    virtual void DocumentTab_SetText(int tag, const std::string &caption) {}
    virtual void DocumentTab_Remove(int tag) {}
    /// The tags of the tabs from left to right.
    virtual std::vector<int> DocumentTab_Tags() const { return {}; }
    /// True when the tab strip is there but empty: the main window is ending and has taken
    /// its tabs down already.
    virtual bool DocumentTabs_Gone() const { return false; }

    /// The status bar's caret text ("Line 3 Column 4 ...").
    virtual void SetLineColumnText(const std::string &text) {}
    virtual CoordinatePanes Coordinates() { return {}; }

    /// Opens the main window's popup menu of that name ("H_mnu_edit", "H_mnu_backplot",
    /// "H_mnu_GeoInfoContext") at a screen position; false when it has no such menu.
    virtual bool PopupMenu(const std::string &name, const QPoint &screenAt) { return false; }
    /// The state of the main menu item of that name ("mnu_bunt"); true for an item the main
    /// window does not have, which leaves the decision to the dispatcher.
    virtual bool MenuItemEnabled(const std::string &item) const { return true; }

    /// The editor margin's images in index order; none without a main window.
    virtual std::vector<QPixmap> EditorImages() const;
    /// A menu icon by key and size ("bulb_on_24"); a null image for a key it lacks.
    virtual QImage MenuImage(const std::string &key) const;

    /// The main window's open dialog: given the filter, filter index, title, start folder,
    /// proposed file name and the caption of the button that jumps to the sample folder, the
    /// chosen path or "" for cancel; no value when there is no main window to show it.
    virtual std::optional<std::string> OpenDialog(const std::string &filter, int filterIndex,
                                                  const std::string &title,
                                                  const std::string &folder,
                                                  const std::string &fileName,
                                                  const std::string &buttonText)
    {
        return std::nullopt;
    }

    /// Shows the icon bundle's picture of that key in the box, sized by the screen scale,
    /// on the system window colour; without the picture the box stays as it is.
    virtual void ShowBundlePicture(const std::string &key, QLabel &box) {}
    /// Gives the window the program's icon of that name, else the icon bundle's picture of
    /// the fallback key; with neither the window keeps its icon.
    virtual void SetDialogIcon(QWidget &window, const std::string &iconName,
                               const std::string &fallbackKey)
    {
    }

    /// Selects entry index of the dialect combo (past the last entry: the last) and runs its
    /// handler, also when that entry was selected already (then the combo raises nothing);
    /// true when the handler has interpreted the active document.
    virtual bool SelectDialect(int index) { return false; }

    /// Reads the user-interface settings (icon size, scrolling, line widths, colours) anew.
    virtual void Init_UISettings() {}
    /// Reloads the toolbar icons at the current icon size and rebuilds both toolbars.
    virtual void Init_ChangeIcons() {}
    /// Sets the document tab strip up from the settings (first: at start-up).
    virtual void Init_TabStrip(bool first) {}
    /// Shows the settings dialog modally with the main window as owner.
    virtual void ShowSettings() {}
    /// A picture of the program's icon bundle by name ("cad_new_24"); null when there is
    /// none.
    virtual QImage BundlePicture(const std::string &name) { return {}; }
};

/// The installed main window, or the do-nothing base.
Services &get();

/// Installs the main window's services (nullptr restores the do-nothing base). The caller
/// keeps ownership and uninstalls before it is destroyed.
void install(Services *services);

} // namespace mf
