/*
 * Checks how the options of the seven dialects are read from the settings file, brought into range
 * and written back. Most tests write a small INI text, load a record by its dialect index, save it
 * and compare the key as it then stands in the file. The order of the sections matters, since the
 * index alone selects the section and its special rules: 0 to 2 are the G-code sections, 3 is
 * heidenhain, 5 hpgl and 6 dxf. The last two tests cover the word sorting and the mapping from a
 * language name to an index, which need no file.
 */
#include "settings/DialectOptions.h"

#include "core/m_Registry.h"
#include "settings_support.h"

using settings::DialectOptions;
using settings::LoadDialectOptions;
using settings::SaveDialectOptions;
using settings::SortWords;

namespace {

// Helpers that load and save by index, so a test names just the lines it cares about.
class Dialects : public SettingsFileTest
{
protected:
    DialectOptions loaded(int index)
    {
        DialectOptions record;
        LoadDialectOptions(index, record);
        return record;
    }
    // The record of index loaded from a section of these lines, saved, and the key read
    // back.
    std::string savedKey(int index, const std::string &lines, const char *key)
    {
        const std::string section(settings::DialectSections[std::size_t(index)]);
        writeIni("[" + section + "]\r\n" + lines);
        // Groups the writes of the save. The key is read while the batch is still open, so a read
        // has to see values that are not yet written out.
        const m_Registry::INIBatch oneWrite;
        SaveDialectOptions(index, loaded(index));
        return m_Registry::INIGet(section, key);
    }
};

} // namespace

// An empty file must give the defaults of a new record, apart from the extensions. Those are
// filled with "cnc nc" for an NC dialect, but stay blank for hpgl and dxf, and no message may
// appear.
TEST_F(Dialects, aMissingSectionGivesEveryDefault)
{
    writeIni("");
    DialectOptions expected;
    expected.Extensions = "cnc nc";
    EXPECT_EQ(loaded(0), expected);
    expected.Extensions = "";
    EXPECT_EQ(loaded(5), expected) << "hpgl keeps a blank extension list blank";
    EXPECT_EQ(loaded(6), expected) << "dxf likewise";
    EXPECT_TRUE(boxes.shown().empty());
}

// Each value is loaded, corrected and saved, so the expected text is the file's own form. Truth
// values become -1 or 0, and a fraction loses its leading zero: 0.25 is written as .25. NCScale is
// cut to 1000 at the top, and 0 or plain text gives 1. Number keys differ in how they read a
// comma: NCStartX stops at it, so 12,5 gives 12, while NCArcScale takes 0,5 as .5.
TEST_F(Dialects, valuesComeBackInTheFormsTheFileKeeps)
{
    struct Case
    {
        const char *name;
        int index;
        const char *lines;
        const char *key;
        const char *written;
    } cases[] = {
        {"blank extensions of an NC dialect", 3, "extensions=  \r\n", "Extensions", "cnc nc"},
        {"blank extensions of hpgl stay blank", 5, "Extensions= \r\n", "Extensions", ""},
        {"blank extensions of dxf stay blank", 6, "", "Extensions", ""},
        {"extensions keep their blanks", 0, "Extensions=nc  tap\r\n", "Extensions", "nc  tap"},
        {"keywords sorted, comma and double blank", 0, "keywords=G2,G1  G0\r\n", "Keywords",
         "G0 G1 G2"},
        {"keywords of blanks and commas only", 1, "Keywords= , ,,  \r\n", "Keywords", ""},
        {"comment starters sorted too", 2, "SingleLineComments=; (\r\n", "SingleLineComments",
         "( ;"},
        {"NCScale above 1000", 0, "NCScale=2000\r\n", "NCScale", "1000"},
        {"NCScale 0", 0, "NCScale=0\r\n", "NCScale", "1"},
        {"NCScale no number", 0, "NCScale=abc\r\n", "NCScale", "1"},
        {"NCScale between 0 and 1", 4, "NCScale=0.25\r\n", "NCScale", ".25"},
        {"NCDelimiter above 2", 0, "NCDelimiter=7\r\n", "NCDelimiter", "2"},
        {"NCDelimiter negative", 0, "NCDelimiter=-3\r\n", "NCDelimiter", "0"},
        {"NCDelimiter 1", 0, "NCDelimiter=1\r\n", "NCDelimiter", "1"},
        {"NCDelimiter a half goes to even", 0, "NCDelimiter=1.5\r\n", "NCDelimiter", "2"},
        {"NCIJ 1 is off", 0, "NCIJ=1\r\n", "NCIJ", "0"},
        {"NCIJ -1.0 is on", 0, "NCIJ=-1.0\r\n", "NCIJ", "-1"},
        {"ReplaceComma 1 is on", 0, "ReplaceComma=1\r\n", "ReplaceComma", "-1"},
        {"a start point with a decimal comma", 0, "NCStartX=12,5\r\n", "NCStartX", "12"},
        {"a start point with a point", 0, "NCStartY=12.5\r\n", "NCStartY", "12.5"},
        {"NCInvertArc True", 0, "NCInvertArc=True\r\n", "NCInvertArc", "-1"},
        {"NCArcScale with a comma", 0, "NCArcScale=0,5\r\n", "NCArcScale", ".5"},
        {"NCStandardPlane -1", 0, "NCStandardPlane=-1\r\n", "NCStandardPlane", "-1"},
        {"empty tool word", 3, "NCToolChange=\r\n", "NCToolChange", "T"},
        {"Axis4Reverse only for the exact text", 1, "Axis4Reverse=-1.0\r\n", "Axis4Reverse", "0"},
        {"G1nX default", 2, "", "G1nX", "X"},
    };
    // Every case rewrites the whole file, so the cases do not affect each other.
    for (const Case &c : cases)
        EXPECT_EQ(savedKey(c.index, c.lines, c.key), c.written) << c.name;
    EXPECT_TRUE(boxes.shown().empty());
}

// All seven records are given new axis values and saved. Sections 0 to 2 must take them, section 3
// must keep the B and -1 already in the file, and the others must not gain the keys.
TEST_F(Dialects, theRotaryAxisKeysAreWrittenIntoTheGCodeSectionsOnly)
{
    writeIni("[heidenhain]\r\nAxis4Char=B\r\nAxis4Reverse=-1\r\n");
    DialectOptions records[7];
    for (int i = 0; i < 7; ++i) {
        LoadDialectOptions(i, records[i]);
        records[i].Axis4Char = "A";
        records[i].Axis4Reverse = -1;
    }
    // Nothing has been saved yet, so this shows that the key is read for heidenhain too, although
    // saving leaves it alone there.
    EXPECT_EQ(loaded(3).Axis4Char, "B") << "a hand-made key is loaded";
    {
        // The inner block ends the batch before the checks, so the sections are read after the
        // writes are complete.
        const m_Registry::INIBatch oneWrite;
        for (int i = 0; i < 7; ++i)
            SaveDialectOptions(i, records[i]);
    }
    for (int i = 0; i < 7; ++i) {
        const std::string section(settings::DialectSections[std::size_t(i)]);
        const bool gcode = i < 3;
        EXPECT_EQ(m_Registry::INIGet(section, "Axis4Char"), gcode    ? "A"
                                                            : i == 3 ? "B"
                                                                     : "")
            << section;
        EXPECT_EQ(m_Registry::INIGet(section, "Axis4Reverse"), gcode || i == 3 ? "-1" : "")
            << section;
    }
}

// The record holds -1 before the load, and the unreadable text must leave it so. Loading then goes
// on with the next key, where 1 is read as true and stored as -1, and the user sees a single
// message.
TEST_F(Dialects, aValueThatIsNoTruthValueIsReportedAndTheFieldKeepsItsValue)
{
    writeIni("[dina]\r\nNCInvertArc=maybe\r\nNCFullCircleArc=1\r\n");
    DialectOptions record;
    record.NCInvertArc = -1;
    LoadDialectOptions(0, record);
    EXPECT_EQ(record.NCInvertArc, -1);
    EXPECT_EQ(record.NCFullCircleArc, -1) << "the next step still ran";
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("Type mismatch\r\nf_Settings.LoadOptions at line "),
              std::string::npos)
        << boxes.shown()[0].text;
}

// Blanks and commas separate words, and runs of them leave no empty word. Words that differ just
// in case keep their input order, so "b A a B" gives "A a b B". The comparison is by text and not
// by number, which puts T10 before T2.
TEST(SortWords, sortsWithoutRegardToCaseKeepingDuplicatesAndTheirOrder)
{
    struct Case
    {
        const char *text, *sorted;
    } cases[] = {
        {"G2,G1  G0", "G0 G1 G2"},
        {"b A a B", "A a b B"},
        {"m3 M3 m3", "m3 M3 m3"},
        {" , ,", ""},
        {"", ""},
        {"x\ny z", "x\ny z"}, // a line break is no separator
        {"T10 T2 T1", "T1 T10 T2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SortWords(c.text), c.sorted) << c.text;
}

// The five NC names map to 0 to 4 and must match exactly, so DINB in capitals gives 0. The names
// hpgl and dxf also give 0 here, although their option sections have the indexes 5 and 6; the two
// numberings must not be mixed.
TEST(ActiveStilIndex, theFiveNCDialectsByExactNameElseTheFirst)
{
    const struct
    {
        const char *language;
        int index;
    } cases[] = {{"dina", 0},       {"dinb", 1},    {"dinc", 2},
                 {"heidenhain", 3}, {"iselncp", 4}, {"hpgl", 0},
                 {"dxf", 0},        {"DINB", 0},    {"", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(settings::ActiveStilIndex(c.language), c.index) << c.language;
    EXPECT_EQ(settings::ActiveStilIndex(), 0) << "no document";
}
