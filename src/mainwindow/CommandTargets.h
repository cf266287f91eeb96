#pragma once

#include "document/ActiveDocument.h"

#include <cstdint>
#include <functional>
#include <string>

/// The command dispatcher's own table: the entry points of the windows above the document
/// that its commands call.
namespace mf {

/// The serial transfer's direction when its dialog starts: 0 receive, 1 send.
inline std::int16_t TransferDirection = 0;

/// The entry points of the windows and tools the commands call, each registered by its
/// own folder when the main window loads. A command whose entry point is not registered
/// says in one message that it is not available.
struct CommandTargets
{
    // Files (fnum is the active document's slot).
    std::function<void()> doNew;
    std::function<void()> doOpenDialog;
    std::function<void(int fnum)> doSave;
    std::function<void(int fnum)> doSaveAs;
    std::function<void()> doSaveAll;
    std::function<void()> mnuProperties_Click;
    std::function<void()> OpenFolder;
    std::function<void()> CopyPathToClipboard;
    // Editor tools: the white-space toggle and the modal editor dialogs.
    std::function<void()> ToggleWhiteSpace;
    std::function<void()> EditorFind;
    std::function<void()> EditorSearchReplace;
    std::function<void()> EditorGotoLine;
    std::function<void()> EditorRenumber;
    std::function<void()> EditorScale;
    std::function<void()> EditorRemoveSpaces;
    // The end-point markers of the views on or off.
    std::function<void()> ToggleMarkEndsBackplot;
    // Other windows, modal. The transfer dialog reads TransferDirection when it starts;
    // for sending it first gets the text to send.
    std::function<void()> Settings;
    std::function<void(const std::string *textToSend)> SerialTransfer;
    std::function<void()> Analysis;
    std::function<void()> WhatsNew;
    std::function<void()> About;
    // The export menu's choice 0 to 5.
    std::function<void(int index)> ExportMenu;
};

/// The registered entry points (empty until their folders register them).
CommandTargets &commandTargets();

} // namespace mf
