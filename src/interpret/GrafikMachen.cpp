#include "interpret/GrafikMachen.h"

#include "interpret/ImportCNC.h"
#include "interpret/ImportDXF.h"
#include "interpret/ImportHPGL.h"
#include "interpret/ImportHeidenhain.h"
#include "interpret/ImportISEL.h"
#include "interpret/NCSettings.h"

#include "core/Dialects.h"
#include "core/clsWaitCursor.h"
#include "core/m_App.h"
#include "platform/AsciiCase.h"

#include <malloc.h>

#include <array>
#include <exception>
#include <utility>

namespace interpret {

namespace {

/// Pens are layers named by UI text 258 and the pen number.
ReadResult readHPGL(const ReaderInput &input, ProgressSink &progress)
{
    const std::string &pen = m_App::LangStr[258];
    return pen.empty() ? ImportHPGL(input, progress) : ImportHPGL(input, progress, pen);
}

/// The reader of each dialect, in the order of dialects::All.
const std::array<ReaderFunction, dialects::All.size()> readers = {
    &ImportCNC, &ImportCNC, &ImportCNC, &ImportHeidenHain, &ImportISEL, &readHPGL, &ImportDXF,
};

using platform::ascii::toLower;

/// The position in dialects::All of an editor language, letter case ignored.
std::size_t indexOfLanguage(std::string_view language)
{
    return dialects::indexOf(toLower(language));
}

std::string printable(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (char c : raw) {
        const auto u = static_cast<unsigned char>(c);
        out.push_back(u >= 0x20 && u < 0x7F ? c : '?');
    }
    return out;
}

/// Clears the guard on every way out, so that no failure leaves a document unreadable.
class GuardScope
{
public:
    explicit GuardScope(DocumentSeam &doc) : doc(doc) { doc.readGuard.running = true; }
    ~GuardScope()
    {
        doc.readGuard.running = false;
        doc.readGuard.pending = false;
    }
    GuardScope(const GuardScope &) = delete;
    GuardScope &operator=(const GuardScope &) = delete;

private:
    DocumentSeam &doc;
};

/// Reads of at least this many elements return the memory freed on the way afterwards.
constexpr std::int32_t largeRead = 100000;

/// A large read and its drawing free blocks inside the heap on the way (the previous
/// lists, working buffers of the reader and of the view); the allocator keeps them unless
/// asked, and a document may stay open for hours.
void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void readOnce(DocumentSeam &doc, ProgressSink &progress)
{
    const std::string language = toLower(doc.Language());
    const std::size_t index = indexOfLanguage(language);
    if (index >= dialects::All.size())
        return;
    const dialects::Dialect &dialect = dialects::All[index];
    const ReaderFunction reader = readers[index];

    ReaderInput input;
    std::vector<std::string> settingFaults;
    if (dialect.ncSettings) {
        doc.SetNCSettings(LoadNCSettings(dialect.name, doc.CurrentNCSettings(), &settingFaults));
    }
    input.Settings = doc.CurrentNCSettings();
    if (dialect.name == "hpgl")
        input.HPGLFactor = LoadHPGLFactor();
    if (!reader) {
        if (!settingFaults.empty())
            doc.ShowReadProblems(problemReport(ReadResult{}, settingFaults));
        return;
    }

    clsWaitCursor waitCursor;
    waitCursor.Show();
    input.Text = doc.Text();
    input.LineCount = doc.LineCount();
    input.Selection = doc.GetSel();
    input.Language = language;
    input.OldLayerListe = doc.OldLayerListe();
    input.HasOldLayers = doc.HasOldLayers();

    ReadResult result = reader(input, progress);
    // The text is no longer needed: free it before the view is filled. It is moved out
    // into a copy that ends here, since assigning an empty input would keep its buffer.
    {
        const ReaderInput spent = std::move(input);
    }

    if (!result.AxisTextX.empty() || !result.AxisTextY.empty() || !result.AxisTextZ.empty())
        doc.SetAxisTexts(result.AxisTextX, result.AxisTextY, result.AxisTextZ);
    const bool draw = result.Draw;
    const bool large = result.ED_Count >= largeRead;
    const std::string report = problemReport(result, settingFaults);
    doc.TakeReadResult(std::move(result));
    if (draw)
        doc.Backplot_Draw(doc.BackplotDrawn());
    if (large)
        returnFreedMemory();
    progress.Reset();
    if (!report.empty())
        doc.ShowReadProblems(report);
}

} // namespace

ReaderFunction readerOfLanguage(std::string_view language)
{
    const std::size_t index = indexOfLanguage(language);
    return index < readers.size() ? readers[index] : nullptr;
}

std::string problemReport(const ReadResult &result, const std::vector<std::string> &settingFaults)
{
    if (result.ProblemCount == 0 && settingFaults.empty())
        return {};
    std::string text;
    for (const std::string &fault : settingFaults)
        text += m_App::LangStrOr(2966, "Setting") + " " + fault + "\n";
    if (result.ProblemCount > 0) {
        text +=
            std::to_string(result.ProblemCount) + " " +
            (result.ProblemCount == 1 ? m_App::LangStrOr(2961, "line was not read as written:")
                                      : m_App::LangStrOr(2962, "lines were not read as written:")) +
            "\n";
        constexpr std::size_t shown = 10;
        for (std::size_t i = 0; i < result.Problems.size() && i < shown; ++i) {
            const ReadProblem &p = result.Problems[i];
            // A problem of the whole text (a drawing's missing end, the entity kinds it does
            // not read) names no line.
            if (p.LineNo > 0) {
                text += m_App::LangStrOr(2963, "line") + " " + std::to_string(p.LineNo);
                if (p.Column > 0)
                    text +=
                        ", " + m_App::LangStrOr(2964, "column") + " " + std::to_string(p.Column);
                text += ": ";
            }
            text += problemText(p);
            if (!p.Raw.empty())
                text += "  [" + printable(p.Raw) + "]";
            text += "\n";
        }
        if (result.ProblemCount > static_cast<std::int64_t>(shown)) {
            std::string more = m_App::LangStrOr(2965, "... and %1 more");
            const std::size_t at = more.find("%1");
            if (at != std::string::npos)
                more.replace(
                    at, 2, std::to_string(result.ProblemCount - static_cast<std::int64_t>(shown)));
            text += more + "\n";
        }
    }
    if (!result.ReaderName.empty())
        text += result.ReaderName;
    else
        text += "f_DOC.GrafikMachen";
    return text;
}

void GrafikMachen(DocumentSeam &doc, std::string_view FromWhere)
{
    GrafikMachen(doc, FromWhere, doc.Progress());
}

void GrafikMachen(DocumentSeam &doc, std::string_view FromWhere, ProgressSink &progress)
{
    (void)FromWhere;
    if (doc.readGuard.running) {
        // A request from inside a read (a timer or a command run by the message loop): it
        // runs once when the read ends, and the outer read goes on undisturbed.
        doc.readGuard.pending = true;
        doc.RefreshCommands("f_DOC.GrafikMachen");
        doc.StopUpdateTimer();
        return;
    }
    {
        GuardScope guard(doc);
        do {
            doc.readGuard.pending = false;
            try {
                readOnce(doc, progress);
            } catch (const std::exception &error) {
                progress.Reset();
                doc.ShowReadProblems(std::string(error.what()) + "\nf_DOC.GrafikMachen");
            }
            doc.RefreshCommands("f_DOC.GrafikMachen");
            doc.StopUpdateTimer();
        } while (doc.readGuard.pending && !doc.Closing());
    }
    doc.ReadEnded();
}

} // namespace interpret
