// The NC program writer on programs read with the real G-code reader: what each dialect
// writes for tools, spindle, feed and moves, and what it leaves out.

#include "export_support.h"

#include <gtest/gtest.h>

namespace {

using exporttest::lines;

struct WriterCase
{
    const char *name;
    // The test reads this as dina whatever the other members say.
    const char *source; ///< G-code (dina, shipped settings)
    const char *style;
    // The source dialect as told to the writer, which only the feed conversion shows in these
    // cases: with "iselncp" F1000 comes out as F60.
    const char *from;
    // For the G-code styles a template in which # stands for the ProgramCaption and the bytes C3
    // BE for a line break; an empty one writes no header. For the other two a path whose file name
    // goes into the first line in capitals.
    const char *programName;
    // Settings left out take their defaults, so a case names only those it is about.
    std::map<std::string, std::string> options;
    std::vector<std::string> expected;
};

// With -1 the centre is written relative to the arc's start. For the arc from (10, 0) round (0, 0)
// that is I-10 J0, where the absolute form writes I0 J0.
const std::map<std::string, std::string> incremental = {{"NCIJ", "-1"}};

// A feed line appears when the rounded feed changes, but it shows the whole part of the unrounded
// value: 100.4 and 100.2 both round to 100 and share one F100, 100.6 rounds to 101 and so writes a
// second F100. From iselncp 10 becomes 0.6 and is written F0. Full circles come as two halves, and
// a helix splits its depth between them: Z0 to Z-2 passes Z-1. The isel numbers are thousandths,
// so X10 is X10000. An axis that has not moved is left out, except after a tool change.
const WriterCase writerCases[] = {
    {"gcode_quarter_arc_incremental_centre",
     "G0 X10 Y0 Z0\nG3 X0 Y10 I-10 J0 F500",
     "dinb",
     "dina",
     "",
     incremental,
     {"T1 M6", "G00 X10 Y0 Z0", "F500", "G03 X0 Y10 I-10 J0", "M30"}},
    {"gcode_quarter_arc_absolute_centre",
     "G0 X10 Y0 Z0\nG3 X0 Y10 I-10 J0 F500",
     "dinb",
     "dina",
     "",
     {{"NCIJ", "0"}},
     {"T1 M6", "G00 X10 Y0 Z0", "F500", "G03 X0 Y10 I0 J0", "M30"}},
    {"gcode_half_arc_clockwise",
     "G0 X0 Y0 Z1\nG2 X10 Y0 I5 J0 F200",
     "dina",
     "dina",
     "% (#)",
     {{"NCIJ", "-1"}, {"ProgramCaption", "Program-Name"}},
     {"% (Program-Name)", "T1 M6", "G00 X0 Y0 Z1", "F200", "G02 X10 Y0 I5 J0", "M30"}},
    {"heidenhain_half_arc_clockwise",
     "G0 X0 Y0 Z1\nG2 X10 Y0 I5 J0 F200",
     "heidenhain",
     "dina",
     "/nc/part1.h",
     {},
     {"BEGIN PGM PART1 MM", "T1 Z S0 F0", "L X0,0 Y0,0 Z1,0 F9999", "F200", "CC X5,0 Y0,0",
      "C X10,0 Y0,0 DR-", "END PGM PART1 MM"}},
    {"isel_half_arc_clockwise",
     "G0 X0 Y0 Z1\nG2 X10 Y0 I5 J0 F200",
     "iselncp",
     "dina",
     "/nc/part1.ncp",
     {},
     {"IMF_PBL/NC/PART1.NCP", "SPINDLE OFF", "T1", "FASTABS X0000 Y0000 Z1000", "F200",
      "CWABS I5000 J0000 X10000 Y0000", "SPINDLE OFF", "PROGEND"}},
    {"templates_of_several_lines",
     "T7 M6\nS12000 M3\nG1 X1 F100",
     "dinc",
     "dina",
     "%\xC3\xBE(#)\xC3\xBE",
     {{"ProgramCaption", "Part 7"},
      {"ToolChangeMode", "T# M6\xC3\xBE(tool #)"},
      {"SpindleMode", "S#\xC3\xBEM3"}},
     {"%", "(Part 7)", "", "T7 M6", "(tool 7)", "S12000", "M3", "F100", "G01 X1 Y0 Z0", "M30"}},
    {"tool_change_writes_every_axis_and_starts_the_spindle_again",
     "T1 M6\nS1000 M3\nG1 X1 Y2 Z3 F100\nG1 X4\nT2 M6\nG1 X5",
     "dinb",
     "dina",
     "",
     {},
     {"T1 M6", "S1000 M3", "F100", "G01 X1 Y2 Z3", "G01 X4", "T2 M6", "S1000 M3", "G01 X5 Y2 Z3",
      "M30"}},
    {"a_move_to_where_the_machine_stands_is_left_out",
     "G1 X1 F100\nG1 X1\nG1 X1 Y1\nG1 X1 Y1",
     "dinb",
     "dina",
     "",
     {},
     {"T1 M6", "F100", "G01 X1 Y0 Z0", "G01 Y1", "M30"}},
    {"feeds_round_to_even_and_write_their_whole_part",
     "G1 X1 F100.4\nG1 X2 F100.2\nG1 X3 F100.6\nG1 X4 F0.4",
     "dinb",
     "dina",
     "",
     {},
     {"T1 M6", "F100", "G01 X1 Y0 Z0", "G01 X2", "F100", "G01 X3", "F0", "G01 X4", "M30"}},
    {"a_feed_below_one_half_from_the_start_writes_none",
     "G1 X1 F0.4",
     "dinb",
     "dina",
     "",
     {},
     {"T1 M6", "G01 X1 Y0 Z0", "M30"}},
    {"a_feed_that_gives_zero_after_the_factor_is_F0",
     "G1 X1 F10\nG1 X2 F1000",
     "dinb",
     "iselncp",
     "",
     {},
     {"T1 M6", "F0", "G01 X1 Y0 Z0", "F60", "G01 X2", "M30"}},
    {"heidenhain_feed_move_after_a_rapid_carries_its_feed",
     "G0 X1 Y0 Z0\nG1 X2 F300\nG1 X3\nG0 X4\nG1 X5",
     "heidenhain",
     "dina",
     "/nc/part1.h",
     {},
     {"BEGIN PGM PART1 MM", "T1 Z S0 F0", "L X1,0 Y0,0 Z0,0 F9999", "F300", "L X2,0 F300", "L X3,0",
      "L X4,0 F9999", "L X5,0 F300", "END PGM PART1 MM"}},
    {"heidenhain_spindle_line",
     "T3 M6\nS12000 M3\nG1 X1 F100",
     "heidenhain",
     "dina",
     "/nc/part1.h",
     {{"NCToolChange", "TOOL CALL "}},
     {"BEGIN PGM PART1 MM", "TOOL CALL 3 Z S0 F0", "S12000 M3", "F100", "L X1,0 Y0,0 Z0,0",
      "END PGM PART1 MM"}},
    {"isel_spindle_and_tool_words",
     "T3 M6\nS12000 M3\nG1 X1 F100",
     "iselncp",
     "dina",
     "/nc/part1.ncp",
     {{"NCToolChange", "GETTOOL"}, {"NCSpindle", "RPM"}, {"NCFeed", "VEL"}},
     {"IMF_PBL/NC/PART1.NCP", "SPINDLE OFF", "GETTOOL3", "SPINDLE CW RPM12000 TIME1", "VEL100",
      "MOVEABS X1000 Y0000 Z0000", "SPINDLE OFF", "PROGEND"}},
    {"after_an_arc_only_the_changed_axes",
     "G0 X0 Y0 Z1\nG2 X10 Y0 I5 J0 F200\nG1 X10 Y5",
     "dinb",
     "dina",
     "",
     incremental,
     {"T1 M6", "G00 X0 Y0 Z1", "F200", "G02 X10 Y0 I5 J0", "G01 Y5", "M30"}},
    {"gcode_helix_has_a_z_word",
     "G0 X0 Y0 Z1\nG2 X10 Y0 Z-1 I5 J0 F200",
     "dinb",
     "dina",
     "",
     incremental,
     {"T1 M6", "G00 X0 Y0 Z1", "F200", "G02 X10 Y0 I5 J0 Z-1", "M30"}},
    {"heidenhain_helix_has_a_z_word",
     "G0 X0 Y0 Z1\nG3 X10 Y0 Z-1 I5 J0 F200",
     "heidenhain",
     "dina",
     "/nc/part1.h",
     {},
     {"BEGIN PGM PART1 MM", "T1 Z S0 F0", "L X0,0 Y0,0 Z1,0 F9999", "F200", "CC X5,0 Y0,0",
      "C X10,0 Y0,0 Z-1,0 DR+", "END PGM PART1 MM"}},
    {"isel_helix_has_a_z_word",
     "G0 X0 Y0 Z1\nG2 X10 Y0 Z-1 I5 J0 F200",
     "iselncp",
     "dina",
     "/nc/p.ncp",
     {},
     {"IMF_PBL/NC/P.NCP", "SPINDLE OFF", "T1", "FASTABS X0000 Y0000 Z1000", "F200",
      "CWABS I5000 J0000 X10000 Y0000 Z-1000", "SPINDLE OFF", "PROGEND"}},
    {"gcode_full_helix_as_two_halves",
     "G0 X10 Y0 Z0\nG2 X10 Y0 Z-2 I-10 J0 F200",
     "dinb",
     "dina",
     "",
     incremental,
     {"T1 M6", "G00 X10 Y0 Z0", "F200", "G02 X-10 Y0 I-10 J0 Z-1", "G02 X10 Y0 I10 J0 Z-2", "M30"}},
    {"heidenhain_full_circle_as_two_halves",
     "G0 X10 Y0 Z0\nG3 X10 Y0 I-10 J0 F200",
     "heidenhain",
     "dina",
     "/nc/c.h",
     {},
     {"BEGIN PGM C MM", "T1 Z S0 F0", "L X10,0 Y0,0 Z0,0 F9999", "F200", "CC X0,0 Y0,0",
      "C X-10,0 Y0,0 DR+", "CC X0,0 Y0,0", "C X10,0 Y0,0 DR+", "END PGM C MM"}},
    {"isel_full_circle_as_two_halves",
     "G0 X10 Y0 Z0\nG2 X10 Y0 I-10 J0 F200",
     "iselncp",
     "dina",
     "/nc/c.ncp",
     {},
     {"IMF_PBL/NC/C.NCP", "SPINDLE OFF", "T1", "FASTABS X10000 Y0000 Z0000", "F200",
      "CWABS I0000 J0000 X-10000 Y0000", "CWABS I0000 J0000 X10000 Y0000", "SPINDLE OFF",
      "PROGEND"}},
    {"empty_program_gcode_without_header", "", "dinb", "dina", "", {}, {"M30"}},
    {"empty_program_heidenhain",
     "",
     "heidenhain",
     "dina",
     "/nc/part1.h",
     {},
     {"BEGIN PGM PART1 MM", "END PGM PART1 MM"}},
    {"empty_program_isel",
     "",
     "iselncp",
     "dina",
     "/nc/part1.ncp",
     {},
     {"IMF_PBL/NC/PART1.NCP", "SPINDLE OFF", "PROGEND"}},
    {"style_names_are_exact",
     "G1 X1 F100",
     "Heidenhain",
     "dina",
     "",
     {},
     {"T1 M6", "F100", "G01 X1 Y0 Z0", "M30"}},
};

// The name is used as the test's name, so it must be unique in the table and hold only letters,
// digits and underscores.
std::string caseName(const testing::TestParamInfo<WriterCase> &info)
{
    return info.param.name;
}

class WriterTable : public testing::TestWithParam<WriterCase>
{
};

TEST_P(WriterTable, writesTheExpectedLines)
{
    const WriterCase &c = GetParam();
    // The reader is always the dina one, even where c.from names another dialect; c.from reaches
    // only the writer.
    const interpret::ReadResult read = exporttest::readWithShippedSettings(c.source, "dina");
    const std::string written =
        exporttest::write(read, c.style, c.from, c.programName, exporttest::options(c.options));
    EXPECT_EQ(written, lines(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Dialects, WriterTable, testing::ValuesIn(writerCases), caseName);

// Spindle speed and feed are given once, for the first tool, so the tests can see what the writer
// repeats for the later ones.
const char *const twoTools = "T1 M6\nS100 M3\nG1 X1 F100\nT2 M6\nG1 X2 Y2\nT3 M6\nG1 X3";

TEST(NCWriter, hiddenLayersAreLeftOutAndTheNextToolWritesEveryAxis)
{
    interpret::ReadResult read = exporttest::readWithShippedSettings(twoTools, "dina");
    ASSERT_EQ(read.LayerCount, 3);
    // Row 2 is the second tool. Its move is not written, yet the third tool's line shows Y2: the
    // source position ran through the hidden move, and a tool change writes every axis. The
    // spindle line is repeated after T3, the feed is not, as it has not changed.
    read.LayerListe[2].Visible = 0;
    EXPECT_EQ(exporttest::write(read, "dinb", "dina", "", {}),
              lines({"T1 M6", "S100 M3", "F100", "G01 X1 Y0 Z0", "T3 M6", "S100 M3", "G01 X3 Y2 Z0",
                     "M30"}));
    // Hiding every row must give the same text as an empty program, with no tool or feed line left
    // over.
    for (std::int32_t row = 1; row <= read.LayerCount; ++row)
        read.LayerListe[static_cast<std::size_t>(row)].Visible = 0;
    EXPECT_EQ(exporttest::write(read, "heidenhain", "dina", "/nc/part1.h", {}),
              lines({"BEGIN PGM PART1 MM", "END PGM PART1 MM"}));
}

TEST(NCWriter, aMoveRightAfterAToolChangeIsWrittenEvenWhereTheMachineStands)
{
    interpret::ReadResult read = exporttest::readWithShippedSettings("G1 X1 F100", "dina");
    // The list and LayerCount have to be kept in step by hand, and the new row lands at index 2
    // because slot 0 is unused.
    read.LayerListe.push_back({"2", 1});
    read.LayerCount = 2;
    // This has to be a copy, as the push_back calls below may move the elements of read.ED.
    interpret::ElementData again = read.ED[1];
    // The layer row and the tool name both describe the tool, so both are changed to keep the
    // element consistent.
    again.LayerIndex = 2;
    again.ToolName = interpret::LayerName("2");
    read.ED.push_back(again);
    // The element is added twice on purpose. The first copy follows the tool change and is written
    // although the machine already stands at X1; the second goes nowhere under the same tool and
    // must be dropped, so the expected text has a single move after T2.
    read.ED.push_back(again);
    read.ED_Count = 3;
    EXPECT_EQ(exporttest::write(read, "dinb", "dina", "", {}),
              lines({"T1 M6", "F100", "G01 X1 Y0 Z0", "T2 M6", "G01 X1 Y0 Z0", "M30"}));
}

TEST(NCWriter, emptySlotsAtTheFrontAreSkipped)
{
    interpret::ReadResult read = exporttest::readWithShippedSettings(twoTools, "dina");
    ASSERT_GE(read.ED_Count, 2);
    // A default element stands for an empty slot. With the first tool's only move gone its T1 line
    // disappears too, while S100 and F100 still come out with T2: the later elements hold the
    // spindle and feed themselves and do not depend on the first.
    read.ED[1] = interpret::ElementData{};
    EXPECT_EQ(exporttest::write(read, "dinb", "dina", "", {}),
              lines({"T2 M6", "S100 M3", "F100", "G01 X2 Y2 Z0", "T3 M6", "S100 M3", "G01 X3 Y2 Z0",
                     "M30"}));
}

TEST(NCWriter, namesKeepTheirBytesButNoControlCharacters)
{
    // The layer name is cp1252 bytes already; a CR or a TAB in it would split or bend the
    // NC block, so control characters become "_".
    interpret::ReadResult read = exporttest::readWithShippedSettings("G1 X1 F100", "dina");
    // Two control characters and one byte above 7F. The first two must become "_", and the last
    // must come through as the same single byte.
    const std::string tool = "A\rB\t\xE9";
    // The row and the element get the same name, so the result does not depend on which of them
    // the writer takes the tool word from.
    read.LayerListe[1].Name = tool;
    read.ED[1].ToolName = interpret::LayerName(tool);
    // The header template is UTF-8, so its C3 A9 has to become the single byte E9, whereas the
    // tool name's E9 is left as it is. The line feed in the caption is replaced after the same
    // rule, or it would break the header in two.
    EXPECT_EQ(exporttest::write(read, "dinb", "dina", "(\xC3\xA9 #)",
                                exporttest::options({{"ProgramCaption", "x\ny"}})),
              lines({"(\xE9 x_y)", "TA_B_\xE9 M6", "F100", "G01 X1 Y0 Z0", "M30"}));
    // The file name goes through the same replacement as it is put in capitals: the line feed
    // between a and b becomes "_" in A_B.NCP.
    EXPECT_EQ(exporttest::write(read, "iselncp", "dina", "/nc/a\nb.ncp", {}),
              lines({"IMF_PBL/NC/A_B.NCP", "SPINDLE OFF", "TA_B_\xE9", "F100",
                     "MOVEABS X1000 Y0000 Z0000", "SPINDLE OFF", "PROGEND"}));
    // 7F is a control character as well, though it lies above the printable range. The accented
    // letter is turned into its capital, C3 A9 giving C9, so capitals are not limited to ASCII.
    const std::string heidenhain =
        exporttest::write(read, "heidenhain", "dina", "/nc/\xC3\xA9t\x7F.h", {});
    // Only the first line holds the program name, so the rest of the text is cut off before
    // comparing.
    EXPECT_EQ(heidenhain.substr(0, heidenhain.find("\r\n")), "BEGIN PGM \xC9T_ MM");
}

TEST(NCWriter, everyLineEndsInCrLf)
{
    // The program has a tool, a spindle line, a rapid, a half arc and a full circle, so the line
    // ends of the different kinds of block are checked together.
    const interpret::ReadResult read = exporttest::readWithShippedSettings(
        "T1 M6\nS5 M3\nG0 X1\nG2 X3 Y0 I1 J0 F10\nG3 X3 Y0 I-1 J0", "dina");
    for (const char *style : {"dina", "heidenhain", "iselncp"}) {
        // Two breaks in a row make the G-code header hold an empty line, which must end in CR LF
        // like the others.
        const std::string text = exporttest::write(read, style, "dina", "%\xC3\xBE\xC3\xBE#", {});
        // The next line subtracts 2 from the size, which would wrap round for a shorter text.
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << style;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The check runs both ways: each LF needs a CR before it and each CR an LF behind it.
            // Looking at one side alone would let a single CR or LF through.
            if (text[i] == '\n') {
                EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << style << " at " << i;
            }
            if (text[i] == '\r') {
                EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << style << " at " << i;
            }
        }
    }
}

TEST(NCWriterOptions, emptyValuesTakeTheDefaults)
{
    // An empty value counts as not set, so NCFeed falls back to "F" instead of writing feeds
    // without a word. The options not named here show their defaults below.
    const exporter::NCWriterOptions o = exporttest::options({{"NCIJ", "-1,0"}, {"NCFeed", ""}});
    EXPECT_TRUE(o.IncrementalCentres) << "\"-1,0\" reads as -1";
    EXPECT_EQ(o.NCFeed, "F");
    EXPECT_EQ(o.ProgramCaption, "ProgramName");
    EXPECT_EQ(o.ToolChangeMode, "T# M6");
    EXPECT_EQ(o.SpindleMode, "S# M3");
    // The sign counts: 1 does not switch to incremental centres, only -1 does among the values
    // tested.
    EXPECT_FALSE(exporttest::options({{"NCIJ", "1"}}).IncrementalCentres);
}

} // namespace
