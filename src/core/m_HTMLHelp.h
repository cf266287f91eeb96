#pragma once

#include <string>

class QTextBrowser;

/// The help window: the HTML pages of the help book of the chosen language in a browser
/// window owned by the main window.
///
/// The help file AppEnv.HelpFile names the book by its code ("<folder>/ENG.CHM" is the
/// book "ENG"); the book's pages lie in platform::folders::shareFolder() + "help/<code>/",
/// its start topic is "index.htm".
namespace m_HTMLHelp {

/// The start page of the book that help file names.
std::string HelpTopicPath(const std::string &helpFile, const std::string &topic = "index.htm");

/// Chooses the UI language again (so the help follows a language chosen since the start),
/// then shows the start topic in the help window, made on first use. A missing page shows
/// UI text 1004 and the path in its place. Errors are ignored.
void HTMLHelp_Show();

/// Closes the help window when a help file is set and the window exists. Errors are
/// ignored.
void HTMLHelp_CloseAll();

/// The help window, or null while none has been made (or after it was closed).
QTextBrowser *HelpWindow();

} // namespace m_HTMLHelp
