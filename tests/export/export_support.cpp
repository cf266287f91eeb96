/*
 * Carries NC text through the real readers and writers, so that tests can compare what was read
 * with what was written. A text becomes a ReadResult, the writer turns that result into bytes, and
 * a result can be flattened into Move records, which are then compared within a tolerance.
 * Settings come from a section of data/QUARN.INI or from a map the test supplies; in both cases
 * the lookup answers a missing key with an empty string. Element and layer lists count from 1 with
 * a placeholder in slot 0, so a vector's size is one more than its count.
 */
#include "export_support.h"

#include "interpret/GrafikMachen.h"
#include "interpret/NCSettings.h"
#include "platform/IniFile.h"

#include "SealedEnvironment.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace exporttest {

namespace {
// The readers take a progress sink by reference; this one swallows the calls, so a read needs no
// window.
class QuietProgress : public interpret::ProgressSink
{
public:
    void Init(std::int32_t) override {}
    void Show(std::int32_t) override {}
    void Reset() override {}
};
} // namespace

interpret::ReadResult readWithShippedSettings(const std::string &text, const std::string &dialect)
{
    platform::ini::Document ini;
    platform::ini::load(testenv::sourceDir() + "/data/QUARN.INI", ini);
    interpret::ReaderInput input;
    // The dialect serves twice: as the INI section the settings come from, and further down as the
    // language that picks the reader.
    input.Settings = interpret::NCSettingsFromValues(
        [&](std::string_view key) { return ini.value(dialect, key).value_or(""); },
        interpret::NCSettings{}, nullptr);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A LF gets a CR in front unless it has one: "a\nb\r\n" becomes "a\r\nb\r\n". The test for
        // i == 0 comes first, so a text starting with LF does not look at the character before its
        // start.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            input.Text += '\r';
        input.Text += text[i];
    }
    // countLines gives 0 for an empty text, but the reader is told of at least one line.
    input.LineCount = std::max(1, interpret::countLines(input.Text));
    input.Language = dialect;
    QuietProgress progress;
    // The dialect must be one that has a reader, because readerOfLanguage returns null for other
    // names and the result is called directly.
    return interpret::readerOfLanguage(dialect)(input, progress);
}

exporter::NCWriterOptions options(const std::map<std::string, std::string> &values)
{
    return exporter::NCWriterOptionsFromValues([&](std::string_view key) {
        const auto it = values.find(std::string(key));
        return it == values.end() ? std::string() : it->second;
    });
}

exporter::NCWriterOptions shippedOptions(const std::string &section)
{
    platform::ini::Document ini;
    platform::ini::load(testenv::sourceDir() + "/data/QUARN.INI", ini);
    return exporter::NCWriterOptionsFromValues(
        [&](std::string_view key) { return ini.value(section, key).value_or(""); });
}

std::string write(const interpret::ReadResult &read, const std::string &style,
                  const std::string &from, const std::string &programName,
                  const exporter::NCWriterOptions &options)
{
    const exporter::ExportSource source{read.ED, read.ED_Count, read.LayerListe, true};
    return exporter::WriteNCProgram(source, style, from, programName, options).bytes();
}

std::vector<Move> moves(const interpret::ReadResult &read)
{
    std::vector<Move> out;
    // ED_Count is the last valid index, not the size: ED needs ED_Count + 1 entries.
    for (std::int32_t i = 1; i <= read.ED_Count; ++i) {
        const interpret::ElementData &e = read.ED[static_cast<std::size_t>(i)];
        // Empty elements yield no move, so the result can be shorter than ED_Count and its
        // positions need not match element numbers.
        if (e.Kind == interpret::KindEmpty)
            continue;
        Move m;
        m.arc = e.Kind != interpret::KindStraight;
        m.rapid = e.Rapid;
        m.clockwise = e.Clockwise;
        m.x1 = e.X1, m.y1 = e.Y1, m.z1 = e.Z1;
        m.x2 = e.X2, m.y2 = e.Y2, m.z2 = e.Z2;
        m.cx = e.CX, m.cy = e.CY;
        m.feed = e.Feed;
        m.tool = e.ToolName.str();
        if (e.Kind != interpret::KindCircle) {
            out.push_back(m);
            continue;
        }
        // The copy is taken before the end of m is overwritten, so the second half keeps the
        // element's Z2 as its final height. A circle from (10, 0, 0) around (0, 0) with Height 4
        // gives a first half ending at (-10, 0, 2) and a second half from there back to (10, 0).
        Move second = m;
        m.x2 = 2 * e.CX - e.X1, m.y2 = 2 * e.CY - e.Y1, m.z2 = e.Z1 + e.Height / 2;
        second.x1 = m.x2, second.y1 = m.y2, second.z1 = m.z2;
        second.x2 = e.X1, second.y2 = e.Y1;
        out.push_back(m);
        out.push_back(second);
    }
    return out;
}

std::string compareMoves(const std::vector<Move> &expected, const std::vector<Move> &actual,
                         double tol)
{
    std::ostringstream fault;
    // Unequal lengths do not end the comparison: the common part is still searched, so the message
    // also shows where the lists first part.
    if (expected.size() != actual.size())
        fault << "move count " << actual.size() << ", expected " << expected.size() << "; ";
    for (std::size_t k = 0; k < std::min(expected.size(), actual.size()); ++k) {
        const Move &a = expected[k], &b = actual[k];
        // Centres count for arcs alone. A NaN coordinate makes its comparison false and is
        // therefore reported as a difference.
        const bool near =
            std::fabs(a.x1 - b.x1) <= tol && std::fabs(a.y1 - b.y1) <= tol &&
            std::fabs(a.z1 - b.z1) <= tol && std::fabs(a.x2 - b.x2) <= tol &&
            std::fabs(a.y2 - b.y2) <= tol && std::fabs(a.z2 - b.z2) <= tol &&
            (!a.arc || (std::fabs(a.cx - b.cx) <= tol && std::fabs(a.cy - b.cy) <= tol));
        if (!near || a.arc != b.arc || a.rapid != b.rapid ||
            (a.arc && a.clockwise != b.clockwise) || a.tool != b.tool) {
            fault << "move " << k + 1 << ": expected " << (a.arc ? "arc" : "line") << " (" << a.x1
                  << ", " << a.y1 << ", " << a.z1 << ") -> (" << a.x2 << ", " << a.y2 << ", "
                  << a.z2 << ") c (" << a.cx << ", " << a.cy << ") cw " << a.clockwise << " rapid "
                  << a.rapid << " tool " << a.tool << ", got " << (b.arc ? "arc" : "line") << " ("
                  << b.x1 << ", " << b.y1 << ", " << b.z1 << ") -> (" << b.x2 << ", " << b.y2
                  << ", " << b.z2 << ") c (" << b.cx << ", " << b.cy << ") cw " << b.clockwise
                  << " rapid " << b.rapid << " tool " << b.tool;
            break;
        }
    }
    return fault.str();
}

std::string goldenText(const std::string &name)
{
    // Binary mode keeps CR LF as stored. A file that cannot be opened yields an empty string,
    // which shows up as a mismatch in the caller's comparison.
    std::ifstream file(testenv::sourceDir() + "/tests/export/golden/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string lines(const std::vector<std::string> &text)
{
    std::string out;
    for (const std::string &line : text)
        out += line + "\r\n";
    return out;
}

int ElementList::layer(const std::string &name, bool visible)
{
    // Row 0 is already there, so the first layer added gets index 1.
    layers.push_back({name, visible ? 1 : 0});
    return static_cast<int>(layers.size()) - 1;
}

// The row must have been added by layer() before, as it is used as an index without a check. The
// returned reference points into ED and the next add() may invalidate it, so fill in the element
// first.
interpret::ElementData &ElementList::add(std::int16_t kind, int row)
{
    interpret::ElementData e;
    e.Kind = kind;
    e.LayerIndex = row;
    e.ToolIndex = row;
    e.ToolName = interpret::LayerName(layers[static_cast<std::size_t>(row)].Name);
    ED.push_back(e);
    return ED.back();
}

exporter::ExportSource ElementList::source() const
{
    return {ED, static_cast<std::int32_t>(ED.size()) - 1, layers, rapids};
}

} // namespace exporttest
