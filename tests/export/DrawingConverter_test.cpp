// The drawing converters on drawings read with the real HPGL reader: the recorded example
// programs of each dialect, the steps each element kind writes, and the values per layer.

#include "export_support.h"

#include "export/DrawingConverter.h"

#include "core/m_App.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <map>

namespace {

using exporter::NCOutput;
using exporttest::lines;

/// Pens named as the program names them ("Pen" and the number).
interpret::ReadResult drawing(const std::string &hpgl)
{
    // This text is global and the reader takes the pen names from it, so it must be set before the
    // read; pen 3 then becomes the layer Pen3. It stays set afterwards.
    m_App::LangStr[258] = "Pen";
    return exporttest::readWithShippedSettings(hpgl, "hpgl");
}

// What one conversion gives: the output text, and the reports of layer entries with too few
// values, each as the layer row and the number of fields found.
struct Converted
{
    std::string text;
    std::vector<std::pair<std::int32_t, int>> shortEntries;
};

/// Converts with the default letters (NCIJ as given) and the entries of values, by row.
Converted convert(const interpret::ReadResult &read, NCOutput dialect,
                  const std::map<std::int32_t, std::string> &values, bool incremental = true,
                  const std::string &name = "part1")
{
    // Keys other than NCIJ read as empty, which leaves the default letters. With NCIJ at -1 arc
    // centres count from the start of the arc; left empty, they are absolute.
    exporter::DrawingOptions options = exporter::DrawingOptionsFromValues(
        [&](std::string_view key) { return key == "NCIJ" && incremental ? "-1" : ""; }, dialect);
    // The last value turns the rapids on, so pen-up moves are part of the output.
    const exporter::ExportSource source{read.ED, read.ED_Count, read.LayerListe, true};
    Converted run;
    run.text = exporter::ConvertDrawing(
                   source, dialect, name, options,
                   [&](std::int32_t row) {
                       // A row without an entry gives an empty text, which the converter counts as
                       // short and reports through the second callback.
                       const auto it = values.find(row);
                       return it == values.end() ? std::string() : it->second;
                   },
                   [&](std::int32_t row, int found) { run.shortEntries.emplace_back(row, found); })
                   .bytes();
    return run;
}

// In order: clearance height, retract height, cutting depth, plunge feed, cutting feed and speed.
// In G-code they appear as G00 Z30, G00 Z1, G01 Z-1 F100, F630 and S5000.
const std::string defaults = "30,1,-1,100,630,5000";
// 0.025 mm per plotter unit: 400 is 10 mm.
const char *const example = "IN;SP1;PU400,400;PD800,400;";

// The drawing is a rapid to (10, 10) and a cut to (20, 10). Whole texts are compared, so the
// program's start, layer head and end are checked along with the moves.
TEST(DrawingGolden, theExampleProgramOfEachDialect)
{
    const interpret::ReadResult read = drawing(example);
    EXPECT_EQ(convert(read, NCOutput::GCode, {{1, defaults}}).text,
              exporttest::goldenText("drawing.nc"));
    // The doubled backslash is one character, so the path holds both kinds of separator and the
    // name begins after the last of them.
    EXPECT_EQ(convert(read, NCOutput::Heidenhain, {{1, defaults}}, false, "/nc\\part1").text,
              exporttest::goldenText("drawing.h"))
        << "the name without its folder, its case kept";
    EXPECT_EQ(convert(read, NCOutput::Isel, {{1, defaults}}, false).text,
              exporttest::goldenText("drawing.ncp"));
}

TEST(DrawingGolden, aFullCircleAfterACut)
{
    // A cut, then a circle of radius 10 around (50, 50).
    const Converted run = convert(drawing("IN;SP1;PU2000,2000;PD2400,2000;PU2000,2000;CI400;"),
                                  NCOutput::GCode, {{1, defaults}});
    // The recorded steps begin with the lift of a tool that is still down. Here the pen-up move
    // has lifted it already, so the text is used only from its rapid to X60 on, which is the
    // centre at 50 plus the radius of 10.
    const std::string circle = exporttest::goldenText("drawing_circle.nc");
    // The line end belongs to the key, so the text after it starts at the beginning of the next
    // line.
    const std::string cut = "G01 X60 Y50\r\n";
    const std::size_t at = run.text.find(cut);
    ASSERT_NE(at, std::string::npos) << run.text;
    // The pen-up move back to the centre comes first: Retract, Clear and the rapid.
    EXPECT_EQ(run.text.substr(at + cut.size()), "G00 Z1\r\nG00 Z30\r\nG00 X50 Y50\r\nG00 Z30\r\n" +
                                                    circle.substr(circle.find("G00 X60")) +
                                                    "M30\r\n");
}

TEST(DrawingGolden, theCircleStepsAfterACutWithoutAMoveBetween)
{
    // The pen stands on the circle's centre after the cut: the recorded eleven lines.
    const Converted run =
        convert(drawing("IN;SP1;PU1600,2000;PD2000,2000;CI400;"), NCOutput::GCode, {{1, defaults}});
    // Without a move between, the tool is still down at the centre and the circle has to lift it
    // itself, so the recorded text is compared from its first line.
    const std::string cut = "G01 X50 Y50\r\n";
    const std::size_t at = run.text.find(cut);
    ASSERT_NE(at, std::string::npos) << run.text;
    EXPECT_EQ(run.text.substr(at + cut.size()),
              exporttest::goldenText("drawing_circle.nc") + "M30\r\n");
}

// One drawing in one dialect. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct StepCase
{
    const char *name;
    const char *hpgl;
    NCOutput dialect;
    bool incremental;
    std::vector<std::string> expected; ///< the lines after the first layer head
};

const StepCase stepCases[] = {
    {"two_rapids_clear_before_each",
     "IN;SP1;PU400,0;PU800,0;",
     NCOutput::GCode,
     true,
     {"G00 Z30", "G00 X10 Y0", "G00 Z30", "G00 X20 Y0", "M30"}},
    {"connected_cuts_plunge_once",
     "IN;SP1;PD400,0,400,400;PU0,0;",
     NCOutput::GCode,
     true,
     {"G00 Z1", "G01 Z-1 F100", "F630", "G01 X10 Y0", "G01 X10 Y10", "G00 Z1", "G00 Z30",
      "G00 X0 Y0", "M30"}},
    {"clockwise_arc_incremental",
     "IN;SP1;PU80,0;PD;AA200,0,-180;",
     NCOutput::GCode,
     true,
     {"G00 Z30", "G00 X2 Y0", "G00 Z1", "G01 Z-1 F100", "F630", "G02 X8 Y0 I3 J0", "M30"}},
    {"clockwise_arc_absolute",
     "IN;SP1;PU80,0;PD;AA200,0,-180;",
     NCOutput::GCode,
     false,
     {"G00 Z30", "G00 X2 Y0", "G00 Z1", "G01 Z-1 F100", "F630", "G02 X8 Y0 I5 J0", "M30"}},
    // A pen-up arc goes straight to its end, as a rapid.
    {"pen_up_arc_tool_down",
     "IN;SP1;PD400,0;PU;AA0,0,90;",
     NCOutput::GCode,
     true,
     {"G00 Z1", "G01 Z-1 F100", "F630", "G01 X10 Y0", "G00 Z1", "G00 Z30", "G00 X0 Y10", "M30"}},
    {"pen_up_arc_tool_up",
     "IN;SP1;PU400,0;AA0,0,90;",
     NCOutput::GCode,
     true,
     {"G00 Z30", "G00 X10 Y0", "G00 Z30", "G00 X0 Y10", "M30"}},
    // A circle stored clockwise is still four counter-clockwise quarters; a circle after a
    // circle needs no second Clear.
    {"circle_after_circle_isel",
     "IN;SP1;CI40;CI40,5;",
     NCOutput::Isel,
     false,
     {"N3 FASTABS Z30000",
      "N4 FASTABS X1000 Y0000 F9999",
      "N5 FASTABS Z1000",
      "N6 MOVEABS Z-1000 F100",
      "N7 CCWABS X0000 Y1000 I0000 J0000",
      "N8 CCWABS X-1000 Y0000 I0000 J0000",
      "N9 CCWABS X0000 Y-1000 I0000 J0000",
      "N10 CCWABS X1000 Y0000 I0000 J0000",
      "N11 FASTABS Z1000",
      "N12 FASTABS Z30000",
      "N13 FASTABS X1000 Y0000 F9999",
      "N14 FASTABS Z1000",
      "N15 MOVEABS Z-1000 F100",
      "N16 CCWABS X0000 Y1000 I0000 J0000",
      "N17 CCWABS X-1000 Y0000 I0000 J0000",
      "N18 CCWABS X0000 Y-1000 I0000 J0000",
      "N19 CCWABS X1000 Y0000 I0000 J0000",
      "N20 FASTABS Z1000",
      "N21 FASTABS Z30000",
      "N22 SPINDLE OFF",
      "N23 PROGEND"}},
    {"heidenhain_arc_and_circle",
     "IN;SP1;PU400,0;PD;AA0,0,90;CI400;",
     NCOutput::Heidenhain,
     false,
     {"2 L Z30,0 F9999",  "3 L X10,0 Y0,0 F9999",   "4 L Z1,0 F9999",     "5 L Z-1,0 F100",
      "6 F630",           "7 CC X0,0 Y0,0",         "8 C X0,0 Y10,0 DR+", "9 L Z1,0 F9999",
      "10 L Z30,0 F9999", "11 L X10,0 Y10,0 F9999", "12 L Z1,0 F9999",    "13 L Z-1,0 F100",
      "14 CC X0,0 Y10,0", "15 C X0,0 Y20,0 DR+",    "16 CC X0,0 Y10,0",   "17 C X-10,0 Y10,0 DR+",
      "18 CC X0,0 Y10,0", "19 C X0,0 Y0,0 DR+",     "20 CC X0,0 Y10,0",   "21 C X10,0 Y10,0 DR+",
      "22 L Z1,0 F9999",  "23 L Z30,0 F9999",       "24 END PGM part1 MM"}},
};

// Adds nothing of its own; TEST_P needs a fixture class that carries the parameter type.
class DrawingSteps : public testing::TestWithParam<StepCase>
{
};

TEST_P(DrawingSteps, writeTheElementsSteps)
{
    const StepCase &c = GetParam();
    const Converted run = convert(drawing(c.hpgl), c.dialect, {{1, defaults}}, c.incremental);
    // Each dialect ends its layer head with a different line, and the steps are taken from behind
    // it. This holds only while the cases start with pen 1 and use the default speed of 5000.
    const std::string head = c.dialect == NCOutput::GCode        ? "S5000\r\n"
                             : c.dialect == NCOutput::Heidenhain ? ";Pen1\r\n"
                                                                 : "TIME1\r\n";
    const std::size_t at = run.text.find(head);
    ASSERT_NE(at, std::string::npos) << run.text;
    EXPECT_EQ(run.text.substr(at + head.size()), lines(c.expected));
    // The default entry has all six values, so nothing may be reported as short.
    EXPECT_TRUE(run.shortEntries.empty());
}

// The case name replaces the running number, so a failure tells which drawing it was.
INSTANTIATE_TEST_SUITE_P(Cases, DrawingSteps, testing::ValuesIn(stepCases),
                         [](const testing::TestParamInfo<StepCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(DrawingLayers, eachLayerChangeWritesAHeadWithTheRowsValues)
{
    // Pen 3 is row 1, pen 1 row 2; the drawing goes back to pen 3.
    const interpret::ReadResult read = drawing("IN;SP3;PU0,0;PD400,0;SP1;PD400,400;SP3;PU0,0;");
    // The tool number is the layer row and not the pen, so pen 3, met first, gets T1. Values are
    // read leniently: the blank and the x around 15 are dropped.
    const Converted run = convert(
        read, NCOutput::GCode, {{1, "20,2,-0.5,50.25,700,9000"}, {2, " 15x,3,-2,80,400,12000.5"}});
    // The new row's values apply before its head is written: the lift out of the first layer
    // already uses row 2's heights, Z3 and Z15, and the lift on the way back uses row 1's, Z2 and
    // Z20. Pen 1 begins with a cut, so after its head the tool goes to the retract height and
    // plunges, with no clearance move.
    EXPECT_EQ(run.text, lines({"",
                               "T1 (Pen3)",
                               "S9000",
                               "G00 Z20",
                               "G00 X0 Y0",
                               "G00 Z2",
                               "G01 Z-0.5 F50.25",
                               "F700",
                               "G01 X10 Y0",
                               "G00 Z3",
                               "G00 Z15",
                               "",
                               "T2 (Pen1)",
                               "S12000.5",
                               "G00 Z3",
                               "G01 Z-2 F80",
                               "F400",
                               "G01 X10 Y10",
                               "G00 Z2",
                               "G00 Z20",
                               "",
                               "T1 (Pen3)",
                               "S9000",
                               "G00 Z20",
                               "G00 X0 Y0",
                               "M30"}));
}

TEST(DrawingLayers, hiddenLayersAreSkippedAndAllHiddenLeavesTheFrame)
{
    interpret::ReadResult read = drawing("IN;SP1;PU0,0;PD400,0;SP2;PD400,400;");
    // Hiding row 1 removes its head as well as its moves. The line numbers then start with N1 at
    // the second layer, which keeps its tool number 2.
    read.LayerListe[1].Visible = 0;
    const Converted one = convert(read, NCOutput::Isel, {{2, defaults}}, false);
    EXPECT_EQ(one.text.find("Pen1"), std::string::npos);
    EXPECT_NE(one.text.find("N1 TOOL CALL 2\r\n"), std::string::npos) << one.text;
    // With both rows hidden only the lines that frame a program are left. An empty name leaves the
    // blanks on either side of it next to each other.
    read.LayerListe[2].Visible = 0;
    EXPECT_EQ(convert(read, NCOutput::Heidenhain, {}, false, "").text,
              lines({"0 BEGIN PGM  MM", "1 END PGM  MM"}));
    EXPECT_EQ(convert(read, NCOutput::GCode, {}).text, lines({"M30"}));
}

TEST(DrawingLayers, aShortEntryIsReportedOnceAndKeepsTheValuesBefore)
{
    // Pen 2 comes twice: its short entry is told once.
    const interpret::ReadResult read =
        drawing("IN;SP1;PU0,0;PD400,0;SP2;PD400,400;SP1;PD0,0;SP2;PD400,0;");
    const Converted run = convert(read, NCOutput::GCode, {{1, defaults}, {2, "10,abc,-3"}});
    // The count is of fields, not of usable numbers: abc is one of the three found.
    EXPECT_EQ(run.shortEntries, (std::vector<std::pair<std::int32_t, int>>{{2, 3}}));
    // Clearance 10, retract 0 (no number), depth -3; feed and speed stay the first pen's.
    EXPECT_NE(run.text.find("T2 (Pen2)\r\nS5000\r\nG00 Z0\r\nG01 Z-3 F100\r\nF630\r\n"),
              std::string::npos)
        << run.text;
    // The missing entry before the first layer: every value 0.
    const Converted none = convert(read, NCOutput::GCode, {});
    // The drawing changes layer back and forth, but each of its two rows is reported once.
    EXPECT_EQ(none.shortEntries.size(), 2u);
    EXPECT_NE(none.text.find("S0\r\nG00 Z0\r\nG00 X0 Y0\r\n"), std::string::npos) << none.text;
}

// Values come out with up to 15 significant digits and without an exponent: 1e-7 gives 0.0000001,
// and 2/3 ends in a rounded 7. The flag picks the comma or the point, whatever the C locale says.
TEST(DrawingNumbers, feedsAndSpeedsIgnoreTheLocale)
{
    const struct
    {
        double value;
        const char *dot;
        const char *comma;
    } numbers[] = {{630, "630", "630"},
                   {5000, "5000", "5000"},
                   {100.5, "100.5", "100,5"},
                   {-0.25, "-0.25", "-0,25"},
                   {0.1, "0.1", "0,1"},
                   {1e-7, "0.0000001", "0,0000001"},
                   {1e20, "100000000000000000000", "100000000000000000000"},
                   {2.0 / 3, "0.666666666666667", "0,666666666666667"}};
    // A null second argument only asks for the current locale. The name is copied because a later
    // setlocale call may overwrite the returned text.
    const char *const before = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = before ? before : "C";
    // The C library's own number forms now write "100,5".
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8";
    // Proves that the C library writes a comma now; otherwise the checks below could pass without
    // testing anything.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%g", 100.5);
    EXPECT_STREQ(probe, "100,5");
    for (const auto &n : numbers) {
        EXPECT_EQ(exporter::FormatDrawingNumber(n.value, false), n.dot) << n.value;
        EXPECT_EQ(exporter::FormatDrawingNumber(n.value, true), n.comma) << n.value;
    }
    // Runs the whole path under the comma locale. The entry has to be read independently of it
    // too: a C library parse would stop at the point and turn 100.5 into 100.
    const Converted run =
        convert(drawing(example), NCOutput::GCode, {{1, "30,1,-1,100.5,630,5000"}});
    EXPECT_NE(run.text.find("G01 Z-1 F100.5\r\n"), std::string::npos) << run.text;
    // The locale belongs to the whole process, so it is put back for later tests. The checks since
    // the probe are EXPECTs, which carry on after a failure, so a mismatch does not skip this
    // line.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
