#pragma once

#include <QImage>

#include <cstdint>
#include <string>

/// What the core, the readers and the document window use of the main window. The main
/// window installs its implementation when it loads; until then (and in tests that install
/// nothing) every call goes to a base whose members do nothing, so a recording fake
/// overrides only what a test checks.
namespace mf {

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
