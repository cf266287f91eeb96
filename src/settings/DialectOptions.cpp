/*
 * Moves the options of one dialect between its settings section and a DialectOptions record. The
 * dialect index picks the section name from DialectSections, and loading and saving go through the
 * keys in small guarded steps. Loading fills in defaults and forces some numbers into range, while
 * saving turns the fields back into text and puts the word lists into sorted form. ActiveStilIndex
 * supplies the index that belongs to the open document's language.
 */
#include "DialectOptions.h"

#include "SettingsRules.h"

#include "core/ErrorTrap.h"
#include "core/m_Registry.h"
#include "core/m_VBExtensions.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/editor/CmaxCtl.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace settings {

namespace {

constexpr const char *loadWhere = "f_Settings.LoadOptions";
constexpr const char *saveWhere = "f_Settings.SaveOptions";

std::string read(std::string_view section, std::string_view key)
{
    return m_Registry::INIGet(section, key);
}

std::string readOr(std::string_view section, std::string_view key, std::string_view def)
{
    return m_Registry::INIGetDefault(section, key, def);
}

void write(std::string_view section, std::string_view key, std::string_view value)
{
    m_Registry::INIPut(section, key, value);
}

// Flags are held as the 16-bit numbers -1 for on and 0 for off, the Visual Basic form of True and
// False, not as 1 and 0.
std::int16_t flagField(bool on)
{
    return on ? std::int16_t(-1) : std::int16_t(0);
}

// A 16-bit field from a whole number; the runtime stops a value beyond 16 bits.
std::int16_t smallWhole(std::int32_t value)
{
    // The check has to come before the cast, which would otherwise turn 40000 into -25536 without
    // notice.
    if (value < -32768 || value > 32767)
        throw m_VBExtensions::RuntimeError(6, "Overflow");
    return static_cast<std::int16_t>(value);
}

bool onlyBlanks(std::string_view text)
{
    // An empty text counts as blank too, since all_of over no characters is true. Tabs do not
    // count as blanks.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// The result is a view into the caller's text, so that text must outlive it.
std::string_view trimSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

void LoadDialectOptions(int index, DialectOptions &R)
{
    // An index outside the table throws here, before the first step and thus outside the trap, so
    // it reaches the caller directly.
    const std::string_view S = DialectSections.at(std::size_t(index));
    // Each step hands the trap its own line number. An exception inside a body skips the rest of
    // that body, so the fields after it keep what R held before.
    auto step = [](long line, auto &&body) { trap::Step(loadWhere, line, body); };
    step(__LINE__, [&] {
        R.G1nX = readOr(S, "G1nX", "X");
        R.G1nY = readOr(S, "G1nY", "Y");
        R.G1nZ = readOr(S, "G1nZ", "Z");
        R.G1nI = readOr(S, "G1nI", "I");
        R.G1nJ = readOr(S, "G1nJ", "J");
        R.G1nK = readOr(S, "G1nK", "K");
    });
    step(__LINE__, [&] {
        // Only the NC dialects fall back to the G-code extensions: an HPGL or DXF section
        // given "cnc nc" would take .nc programs away from the G-code readers.
        R.Extensions = read(S, "extensions");
        if (onlyBlanks(R.Extensions) && index < NCDialectCount)
            R.Extensions = "cnc nc";
    });
    step(__LINE__, [&] {
        R.Keywords = read(S, "keywords");
        R.TagEntities = read(S, "TagEntities");
        R.SingleLineComments = read(S, "SingleLineComments");
    });
    step(__LINE__, [&] {
        // The flags of this record are read by several different functions, so take care to keep
        // each field with its own when moving lines.
        R.ReplaceComma = flagField(FlagValNotZero(read(S, "ReplaceComma")));
        R.ReplaceO = flagField(FlagValNotZero(read(S, "ReplaceO")));
        R.AlwaysUpper = flagField(FlagValNotZero(read(S, "AlwaysUpper")));
    });
    step(__LINE__, [&] { R.AlwaysUpperChars = read(S, "AlwaysUpperChars"); });
    step(__LINE__, [&] {
        R.NCStartX = NumberVal(read(S, "NCStartX"));
        R.NCStartY = NumberVal(read(S, "NCStartY"));
        R.NCStartZ = NumberVal(read(S, "NCStartZ"));
        R.NCFastFeedSince = NumberVal(read(S, "NCFastFeedSince"));
    });
    step(__LINE__, [&] { R.NCToolChange = readOr(S, "NCToolChange", "T"); });
    step(__LINE__, [&] {
        std::int32_t delimiter = Rounded(NumberVal(read(S, "NCDelimiter")));
        // The value is forced into 0 to 2, so 7 becomes 2 and -3 becomes 0, and the cast below
        // always fits.
        if (delimiter > 2)
            delimiter = 2;
        if (delimiter < 1)
            delimiter = 0;
        R.NCDelimiter = static_cast<std::int16_t>(delimiter);
    });
    step(__LINE__, [&] {
        double scale = NumberVal(read(S, "NCScale"));
        // Written as a negated comparison so that a value that is not a number also falls back to
        // 1, which a test for scale <= 0 would let through. A stored 0 gives 1, 5000 gives 1000
        // and 0.5 stays.
        if (!(scale > 0))
            scale = 1;
        if (scale > 1000)
            scale = 1000;
        R.NCScale = scale;
    });
    step(__LINE__, [&] { R.NCIJ = flagField(FlagNumberIsMinusOne(read(S, "NCIJ"), false)); });
    step(__LINE__, [&] {
        R.NCFeed = readOr(S, "NCFeed", "F");
        R.NCSpindle = readOr(S, "NCSpindle", "S");
    });
    step(__LINE__, [&] { R.NCInvertArc = flagField(FlagBoolean(readOr(S, "NCInvertArc", "0"))); });
    step(__LINE__, [&] { R.NCArcScale = NumberValDot(readOr(S, "NCArcScale", "1")); });
    step(__LINE__, [&] {
        // A number beyond 16 bits throws before the assignment, so the field then keeps its
        // earlier value.
        R.NCStandardPlane = smallWhole(Rounded(NumberVal(readOr(S, "NCStandardPlane", "0"))));
    });
    step(__LINE__,
         [&] { R.NCFullCircleArc = flagField(FlagValNotZero(readOr(S, "NCFullCircleArc", "0"))); });
    // The fourth-axis entries are read for every dialect, although saving writes them only for the
    // G-code dialects.
    step(__LINE__, [&] { R.Axis4Char = read(S, "Axis4Char"); });
    step(__LINE__,
         [&] { R.Axis4Reverse = flagField(FlagExactlyMinusOne(read(S, "Axis4Reverse"))); });
}

void SaveDialectOptions(int index, const DialectOptions &R)
{
    const std::string_view S = DialectSections.at(std::size_t(index));
    auto step = [](long line, auto &&body) { trap::Step(saveWhere, line, body); };
    step(__LINE__, [&] {
        write(S, "G1nX", R.G1nX);
        write(S, "G1nY", R.G1nY);
        write(S, "G1nZ", R.G1nZ);
        write(S, "G1nI", R.G1nI);
        write(S, "G1nJ", R.G1nJ);
        write(S, "G1nK", R.G1nK);
    });
    step(__LINE__, [&] { write(S, "Extensions", R.Extensions); });
    step(__LINE__, [&] {
        // Only the stored text is sorted; R is const and keeps the words in the order in which
        // they were entered until it is loaded again.
        write(S, "Keywords", SortWords(R.Keywords));
        write(S, "TagEntities", SortWords(R.TagEntities));
        write(S, "SingleLineComments", SortWords(R.SingleLineComments));
    });
    step(__LINE__, [&] {
        write(S, "ReplaceComma", WholeText(R.ReplaceComma));
        write(S, "ReplaceO", WholeText(R.ReplaceO));
        write(S, "AlwaysUpper", WholeText(R.AlwaysUpper));
    });
    step(__LINE__, [&] { write(S, "AlwaysUpperChars", SortWords(R.AlwaysUpperChars)); });
    step(__LINE__, [&] {
        write(S, "NCStartX", DecimalText(R.NCStartX));
        write(S, "NCStartY", DecimalText(R.NCStartY));
        write(S, "NCStartZ", DecimalText(R.NCStartZ));
        write(S, "NCFastFeedSince", DecimalText(R.NCFastFeedSince));
    });
    step(__LINE__, [&] {
        write(S, "NCToolChange", R.NCToolChange);
        write(S, "NCDelimiter", WholeText(R.NCDelimiter));
    });
    // trimSpaces returns a view into the number text, which lasts only to the end of this
    // statement, so trimming and writing must stay together.
    step(__LINE__, [&] { write(S, "NCScale", trimSpaces(ShortNumberText(R.NCScale))); });
    step(__LINE__, [&] {
        write(S, "NCIJ", WholeText(R.NCIJ));
        write(S, "NCFeed", R.NCFeed);
        write(S, "NCSpindle", R.NCSpindle);
        write(S, "NCInvertArc", WholeText(R.NCInvertArc));
    });
    step(__LINE__, [&] {
        write(S, "NCArcScale", trimSpaces(ShortNumberText(R.NCArcScale)));
        write(S, "NCStandardPlane", WholeText(R.NCStandardPlane));
        write(S, "NCFullCircleArc", WholeText(R.NCFullCircleArc));
    });
    // For the other dialects these two keys are left alone, so whatever their sections hold stays
    // as it is.
    if (index < GCodeDialectCount) {
        step(__LINE__, [&] {
            write(S, "Axis4Char", R.Axis4Char);
            write(S, "Axis4Reverse", FlagText(R.Axis4Reverse == -1));
        });
    }
}

// Splits at commas and spaces, sorts without regard to letter case and joins with single spaces:
// "G2,g1  M3" becomes "g1 G2 M3". Duplicates are kept.
std::string SortWords(std::string_view text)
{
    std::string spaced(text);
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::vector<QString> words;
    std::size_t start = 0;
    // The bound includes the size itself, so an empty text makes one pass with an empty piece,
    // which is dropped. After the last piece start is size + 1 and the loop ends.
    while (start <= spaced.size()) {
        std::size_t end = spaced.find(' ', start);
        if (end == std::string::npos)
            end = spaced.size();
        const std::string_view piece =
            trimSpaces(std::string_view(spaced).substr(start, end - start));
        if (!piece.empty())
            words.push_back(QString::fromUtf8(piece.data(), qsizetype(piece.size())));
        start = end + 1;
    }
    // The comparison runs on QString so that letters beyond ASCII are folded too. The sort is
    // stable, so words differing only in case keep their order.
    std::stable_sort(words.begin(), words.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    std::string result;
    for (const QString &word : words) {
        if (!result.empty())
            result += ' ';
        result += word.toStdString();
    }
    return result;
}

int ActiveStilIndex(std::string_view language)
{
    // The match is exact, including letter case, and covers only the NC dialects. Any other
    // language gives 0, the same answer as the first dialect, so the result is always usable as an
    // index but does not prove a match.
    for (int i = 0; i < NCDialectCount; ++i) {
        if (language == DialectSections[std::size_t(i)])
            return i;
    }
    return 0;
}

int ActiveStilIndex()
{
    f_DOC *doc = m_Files::ActiveDocument();
    // With no document open the first dialect is used.
    return doc ? ActiveStilIndex(doc->Editor().Language()) : 0;
}

} // namespace settings
