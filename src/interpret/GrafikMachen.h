#pragma once

#include "interpret/ElementData.h"

#include <cstdint>
#include <string>
#include <string_view>

/// The hand-over between a document window and the readers: GrafikMachen picks the reader
/// by the editor language, loads the dialect's settings, runs the reader on a snapshot of
/// the text and swaps the result into the document.
namespace interpret {

/// State of the one re-entry guard that covers every reader of a document. A request that
/// arrives while a read runs is remembered and runs once after the read ends.
struct ReadGuard
{
    bool running = false;
    bool pending = false;
};

/// What GrafikMachen needs of a document window.
class DocumentSeam
{
public:
    virtual ~DocumentSeam() = default;

    // The editor.
    virtual std::string Language() const = 0;
    /// The whole text as cp1252 bytes with CR LF lines.
    virtual std::string Text() const = 0;
    /// The selection, unnormalised.
    virtual TextSelection GetSel() const = 0;
    virtual std::int32_t LineCount() const = 0;

    // The document's lists and settings.
    virtual const LayerList &OldLayerListe() const = 0;
    virtual bool HasOldLayers() const = 0;
    virtual const NCSettings &CurrentNCSettings() const = 0;
    virtual void SetNCSettings(const NCSettings &settings) = 0;
    /// Replaces ED, ED_Count, LineMap, LayerListe, LayerCount, OldLayerListe, HasOldLayers.
    virtual void TakeReadResult(ReadResult &&result) = 0;

    // The view.
    virtual void SetAxisTexts(const std::string &x, const std::string &y, const std::string &z) {}
    virtual bool BackplotDrawn() const = 0;
    virtual void Backplot_Draw(bool init) = 0;

    /// Switches off the document's re-interpretation timer.
    virtual void StopUpdateTimer() {}
    /// Shows the problems of one read in one message.
    virtual void ShowReadProblems(const std::string &message) {}
    /// True once the document is to close; a pending read is then dropped.
    virtual bool Closing() const { return false; }
    /// The last call GrafikMachen makes on the document: a close that waited while
    /// Reading() was true may go ahead from here.
    virtual void ReadEnded() {}
    /// Where the reads of this document show their progress; the base shows nothing.
    virtual ProgressSink &Progress()
    {
        static ProgressSink quiet;
        return quiet;
    }
    /// The main window's refresh of every command's state; the label only names the caller.
    virtual void RefreshCommands(const std::string &callerLabel) {}

    /// True while a read of this document runs; the document must not be destroyed then.
    bool Reading() const { return readGuard.running; }

    ReadGuard readGuard;
};

/// Re-interprets the document's text with the reader of its editor language and redraws its
/// view, showing the progress in doc.Progress() (or in the given sink); `FromWhere` only
/// names the caller. Every call ends with the document's command refresh and its timer
/// switched off.
void GrafikMachen(DocumentSeam &doc, std::string_view FromWhere);
void GrafikMachen(DocumentSeam &doc, std::string_view FromWhere, ProgressSink &progress);

/// The reader of an editor language (letter case ignored), or null for a language none of
/// the readers reads.
using ReaderFunction = ReadResult (*)(const ReaderInput &, ProgressSink &);
ReaderFunction readerOfLanguage(std::string_view language);

/// The one message that reports a read's problems (and the settings' faults); "" for none.
std::string problemReport(const ReadResult &result, const std::vector<std::string> &settingFaults);

} // namespace interpret
