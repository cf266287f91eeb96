#pragma once

#include <string>
#include <vector>

/// The two ways documents are opened from outside the file dialogs: the program's own
/// arguments (and those a second start hands over) and files dropped on the main window.
/// Until the document window exists, each call is recorded here and written to the
/// program's log (one line: "LoadByCommand" or "doOpen", then each path after a TAB),
/// and nothing is opened.
namespace m_Files {

/// Opens each argument as a document path, as the program's own command line. An empty
/// list opens a new empty document unless "Window"/"NoStartUpNewDoc" is a number other
/// than 0. The arguments arrive already split, so a path may hold blanks and quotes.
void LoadByCommand(const std::vector<std::string> &arguments);

/// Opens one file as a new document with all the checks of opening.
void doOpen(const std::string &path);

/// Above 0 while an open runs; a hand-over waits until it is back at 0, so paths are never
/// opened inside another open.
inline int OpenDepth = 0;

/// The calls so far, oldest first: the name of the call and its paths.
struct RecordedOpen
{
    std::string call;
    std::vector<std::string> paths;
    bool operator==(const RecordedOpen &) const = default;
};
inline std::vector<RecordedOpen> RecordedOpens;

} // namespace m_Files
