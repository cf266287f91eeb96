// The HPGL writer on element lists built by hand: pens, scale, the moves of ordered
// programs and of drawings, arcs and circles as commands and as chains of lines.

#include "export_support.h"

#include "core/m_VBExtensions.h"
#include "export/HPGLWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using exporter::HPGLWriterOptions;
using exporttest::lines;
using interpret::ElementData;

// Dividing degrees by this gives radians: 90 / 57.2958 = 1.5708.
constexpr double degPerRad = 57.29577951308;

/// An element list and its layers, as a reader leaves them.
struct Plot
{
    // Both lists start with one unused entry, because elements and layer rows are counted from 1.
    std::vector<ElementData> ED{1};
    interpret::LayerList layers{1};

    // Finds the row by name or appends a visible one. The names A, B, A therefore give rows 1, 2,
    // 1, and these row numbers are the pens expected in the plots. An empty name gets a row like
    // any other.
    std::int32_t layer(const std::string &name)
    {
        for (std::size_t i = 1; i < layers.size(); ++i) {
            if (layers[i].Name == name)
                return static_cast<std::int32_t>(i);
        }
        layers.push_back({name, 1});
        return static_cast<std::int32_t>(layers.size() - 1);
    }
    // The reference points into ED and is good only until the next add, which may move the
    // elements. The builders below fill it in at once and hand back the Plot instead.
    ElementData &add(std::int16_t kind, const std::string &layerName)
    {
        ElementData e;
        e.Kind = kind;
        e.LayerIndex = layer(layerName);
        ED.push_back(e);
        return ED.back();
    }
    Plot &line(double x1, double y1, double x2, double y2, bool rapid = false,
               const std::string &l = "T1")
    {
        // Without a layer name the element lands on "T1", so a plot that names no layers uses row
        // 1 throughout.
        ElementData &e = add(interpret::KindStraight, l);
        e.Rapid = rapid;
        e.X1 = x1, e.Y1 = y1, e.X2 = x2, e.Y2 = y2;
        return *this;
    }
    /// From angle `from` to angle `to` (degrees) round (cx, cy); Angle1 and Angle2 are
    /// exchanged for a clockwise arc, as the readers store them.
    Plot &arc(double cx, double cy, double r, double from, double to, bool cw,
              const std::string &l = "T1")
    {
        ElementData &e = add(interpret::KindArc, l);
        e.Clockwise = cw;
        e.CX = cx, e.CY = cy, e.Radius = r;
        e.X1 = cx + r * std::cos(from / degPerRad), e.Y1 = cy + r * std::sin(from / degPerRad);
        e.X2 = cx + r * std::cos(to / degPerRad), e.Y2 = cy + r * std::sin(to / degPerRad);
        // The ends keep the direction of travel while the angles do not: an arc from 90 to 0
        // clockwise starts at the 90 degree point but stores Angle1 = 0 and Angle2 = 90.
        e.Angle1 = cw ? to : from;
        e.Angle2 = cw ? from : to;
        return *this;
    }
    /// A full circle starting (and ending) at the angle `start`.
    Plot &circle(double cx, double cy, double r, double start = 0, bool cw = false,
                 const std::string &l = "T1")
    {
        ElementData &e = add(interpret::KindCircle, l);
        e.Clockwise = cw;
        e.CX = cx, e.CY = cy, e.Radius = r;
        // The start angle survives only in the end points, as the angles are 0 and 360 for every
        // circle. With centre (0, 0), radius 10 and start 90 both ends are (0, 10).
        e.X1 = e.X2 = cx + r * std::cos(start / degPerRad);
        e.Y1 = e.Y2 = cy + r * std::sin(start / degPerRad);
        e.Angle1 = 0, e.Angle2 = 360;
        return *this;
    }

    /// The last element becomes a pen-up move.
    Plot &rapid()
    {
        // Call this after adding an element; on a fresh Plot it would mark the unused slot 0.
        ED.back().Rapid = true;
        return *this;
    }

    std::string write(const HPGLWriterOptions &options) const
    {
        // The count leaves out slot 0, so a Plot without elements passes 0.
        const exporter::ExportSource source{ED, static_cast<std::int32_t>(ED.size() - 1), layers,
                                            true};
        return exporter::WriteHPGL(source, options).bytes();
    }
};

// The defaults are what the ordered cases rely on: ordered moves, arcs as commands and a scale
// that turns 10 into 400.
HPGLWriterOptions ordered()
{
    return {};
}
// With Geordnet off every line and arc is led in by a travel to its own start, even where the
// previous one ended there.
HPGLWriterOptions drawing()
{
    HPGLWriterOptions o;
    o.Geordnet = false;
    return o;
}
// Mode 0 takes the value as the largest deviation of a chord from the arc, mode 1 as the number of
// segments in a full circle. Both pass it through Deviation, so asLines(1, 4) means four chords
// per circle and not a deviation of 4.
HPGLWriterOptions asLines(int mode, double value, bool order = true)
{
    HPGLWriterOptions o;
    o.ExportAsLines = true;
    o.LineMode = mode;
    o.Deviation = value;
    o.Geordnet = order;
    return o;
}

struct PlotCase
{
    const char *name;
    Plot plot;
    HPGLWriterOptions options;
    std::vector<std::string> expected;
};

// Every plot opens with "SP1;", "PU;" and closes with "PU;"; the pen of the first drawn layer is
// selected after that, even if it is pen 1 again. Ordered plots take the pen to start at the
// origin: a feed from (0, 0) writes no travel, and a rapid of no length writes nothing. The
// coordinates are the source's times 40. With 8 segments per circle a step is 45 degrees, so the
// first point of the clockwise arc of radius 10 is 10 * 0.707107 * 40 = 282.843 on both axes.
const PlotCase plotCases[] = {
    {"empty_list", Plot{}, ordered(), {"SP1;", "PU;", "PU;"}},
    {"ordered_rapid_then_feed_starts_where_the_pen_stands",
     Plot{}.line(0, 0, 10, 0, true).line(10, 0, 20, 0),
     ordered(),
     {"SP1;", "PU;", "SP1;", "PA 400,0;", "PU;", "PD;", "PA 800,0;", "PU;"}},
    {"ordered_feed_chain_keeps_the_pen_down",
     Plot{}.line(0, 0, 10, 0).line(10, 0, 10, 5).line(10, 5, 10, 5, true).line(10, 5, 0, 0, true),
     ordered(),
     {"SP1;", "PU;", "SP1;", "PU;", "PD;", "PA 400,0;", "PA 400,200;", "PU;", "PA 0,0;", "PU;"}},
    {"drawing_line_gets_its_own_travel",
     Plot{}.line(0, 0, 10, 0).line(10, 0, 20, 0),
     drawing(),
     {"SP1;", "PU;", "SP1;", "PA 0,0;", "PD;", "PA 400,0;", "PU;", "PA 400,0;", "PD;", "PA 800,0;",
      "PU;", "PU;"}},
    {"drawing_line_of_no_length_is_a_dot",
     Plot{}.line(5, 5, 5, 5),
     drawing(),
     {"SP1;", "PU;", "SP1;", "PA 200,200;", "PD;", "PU;", "PU;"}},
    {"arc_commands_carry_the_sweep_and_its_direction",
     Plot{}.arc(5, 0, 5, 0, 90, false).arc(5, 0, 5, 90, 0, true),
     drawing(),
     {"SP1;", "PU;", "SP1;", "PA 400,0;", "PD;", "AA 200,0,90;", "PU;", "PA 200,200;", "PD;",
      "AA 200,0,-90;", "PU;"}},
    {"arc_across_zero_degrees",
     Plot{}.arc(0, 0, 10, 300, 30, false),
     drawing(),
     {"SP1;", "PU;", "SP1;", "PA 200,-346.41;", "PD;", "AA 0,0,90;", "PU;"}},
    // CI lowers the pen by itself; a pen put down at the centre first would leave a dot.
    {"circle_command_from_the_centre_with_the_pen_up",
     Plot{}.circle(0, 0, 10),
     ordered(),
     {"SP1;", "PU;", "SP1;", "PU;", "PA 0,0;", "CI 400;", "PU;", "PU;"}},
    // After CI the pen stands at the centre: the next feed goes to its start first.
    {"feed_after_a_circle_goes_to_its_start",
     Plot{}.line(0, 0, 10, 0, true).circle(0, 0, 10, 0).line(10, 0, 20, 0),
     ordered(),
     {"SP1;", "PU;", "SP1;", "PA 400,0;", "PU;", "PA 0,0;", "CI 400;", "PU;", "PU;", "PA 400,0;",
      "PD;", "PA 800,0;", "PU;"}},
    {"pen_per_layer_row_lifted_before_the_change",
     Plot{}.line(0, 0, 1, 0, false, "A").line(1, 0, 2, 0, false, "B").line(2, 0, 3, 0, false, "A"),
     ordered(),
     {"SP1;", "PU;", "SP1;", "PU;", "PD;", "PA 40,0;", "PU;", "SP2;", "PU;", "PD;", "PA 80,0;",
      "PU;", "SP1;", "PU;", "PD;", "PA 120,0;", "PU;"}},
    {"layer_without_a_name_selects_no_pen",
     Plot{}.line(0, 0, 1, 0, false, ""),
     ordered(),
     {"SP1;", "PU;", "PU;", "PD;", "PA 40,0;", "PU;"}},
    {"full_circle_as_lines_starts_at_its_first_point",
     Plot{}.line(0, 0, 0, 10, true).circle(0, 0, 10, 90),
     asLines(1, 4),
     {"SP1;", "PU;", "SP1;", "PA 0,400;", "PU;", "PA 400,0;", "PD;", "PA 0,400;", "PA -400,0;",
      "PA 0,-400;", "PA 400,0;", "PU;", "PU;"}},
    {"clockwise_circle_as_lines_runs_backwards",
     Plot{}.circle(0, 0, 10, 0, true),
     asLines(1, 4),
     {"SP1;", "PU;", "SP1;", "PU;", "PA 400,0;", "PD;", "PA 0,-400;", "PA -400,0;", "PA 0,400;",
      "PA 400,0;", "PU;", "PU;"}},
    // The clockwise chain ends exactly on the arc's end point, its first point is the first
    // after the start.
    {"clockwise_arc_as_lines",
     Plot{}.line(0, 10, 0, 10, true).arc(0, 0, 10, 90, 0, true),
     asLines(1, 8, true),
     {"SP1;", "PU;", "SP1;", "PA 0,400;", "PU;", "PA 0,400;", "PD;", "PA 282.843,282.843;",
      "PA 400,0;", "PU;"}},
    {"arc_below_a_hundredth_of_a_radian_writes_nothing",
     Plot{}.arc(0, 0, 10, 0, 0.5, false),
     asLines(0, 0.02, true),
     {"SP1;", "PU;", "SP1;", "PU;", "PA 400,0;", "PD;", "PU;"}},
    // A diameter below the deviation: the segment angle is a full turn, two lines.
    {"arc_smaller_than_the_deviation",
     Plot{}.arc(0, 0, 0.005, 0, 180, false),
     asLines(0, 0.02, false),
     {"SP1;", "PU;", "SP1;", "PA 0.2,0;", "PD;", "PA 0,0.2;", "PA -0.2,0;", "PU;"}},
    // A pen-up arc of a plot file is a move, not a line.
    {"rapid_arc_moves_to_its_end",
     Plot{}.line(0, 0, 10, 0).arc(0, 0, 10, 0, 90, false).rapid().line(0, 10, 0, 20),
     ordered(),
     {"SP1;", "PU;", "SP1;", "PU;", "PD;", "PA 400,0;", "PU;", "PA 0,400;", "PU;", "PD;",
      "PA 0,800;", "PU;"}},
};

class PlotTable : public testing::TestWithParam<PlotCase>
{
};

TEST_P(PlotTable, writesTheLines)
{
    const PlotCase &c = GetParam();
    // lines() joins the expected commands into one text, so the comparison covers their order and
    // the line ends as well as the commands.
    EXPECT_EQ(c.plot.write(c.options), lines(c.expected));
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Writer, PlotTable, testing::ValuesIn(plotCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HPGLWriter, hiddenLayersAreLeftOutAndTheirGapIsNotDrawn)
{
    Plot plot;
    // A gets row 1 and B row 2. With B hidden the pen stands at (10, 0) while the next line of A
    // starts at (10, 10), so the writer has to lift it and travel to 400,400 before drawing on.
    // Without that travel the plot would show a line that belongs to the hidden layer.
    plot.line(0, 0, 10, 0, false, "A")
        .line(10, 0, 10, 10, false, "B")
        .line(10, 10, 0, 10, false, "A");
    plot.layers[2].Visible = 0;
    EXPECT_EQ(plot.write(ordered()), lines({"SP1;", "PU;", "SP1;", "PU;", "PD;", "PA 400,0;", "PU;",
                                            "PA 400,400;", "PD;", "PA 0,400;", "PU;"}));
    // The loop also clears the unused row 0, which no element refers to. With everything hidden
    // the plot equals that of an empty list, without a second pen selection.
    for (auto &row : plot.layers)
        row.Visible = 0;
    EXPECT_EQ(plot.write(ordered()), lines({"SP1;", "PU;", "PU;"}));
}

TEST(HPGLWriter, penNumbersAboveEightAreWrittenAsTheyAre)
{
    Plot plot;
    // Each new name adds a row, so the last rapid is on row 12 and ends at 12 * 40 = 480.
    for (int i = 1; i <= 12; ++i)
        plot.line(0, 0, i, 0, true, "L" + std::to_string(i));
    const std::string out = plot.write(ordered());
    // The line ends in the search text make sure that SP12 is a whole command and that its move
    // follows directly.
    EXPECT_NE(out.find("\r\nSP12;\r\nPA 480,0;\r\n"), std::string::npos) << out;
}

TEST(HPGLWriter, theScaleFollowsTheFactor)
{
    // The scale is the reciprocal of the factor: 0.01 gives 100, and a decimal comma reads like a
    // point. Empty, zero, negative and unreadable settings fall back to 40, the scale of 0.025. A
    // factor of 2 gives 1, while 1.0001 still gives its own reciprocal.
    struct
    {
        const char *setting;
        double scale;
    } const cases[] = {{"", 40}, {"0", 40}, {"0.025", 40},          {"0,025", 40}, {"-0.025", 40},
                       {"1", 1}, {"2", 1},  {"1.0001", 1 / 1.0001}, {"0.01", 100}, {"abc", 40}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(exporter::HPGLScaleFromSetting(c.setting), c.scale) << c.setting;

    Plot plot;
    plot.line(0, 0, 100, 50, true);
    // One rapid to (100, 50) shows that both axes are multiplied by the scale: 4000,2000 at 40 and
    // 100,50 at 1.
    for (const auto &[scale, text] :
         {std::pair{40.0, "PA 4000,2000;"}, std::pair{1.0, "PA 100,50;"}}) {
        HPGLWriterOptions o = ordered();
        o.Scale = scale;
        EXPECT_EQ(plot.write(o), lines({"SP1;", "PU;", "SP1;", text, "PU;"}));
    }
}

/// The number of position lines of the plot of one element.
int positionLines(const Plot &plot, const HPGLWriterOptions &o)
{
    // Counts every "PA ", including the travel to the start, so callers that want the chain alone
    // take one off.
    const std::string out = plot.write(o);
    int n = 0;
    for (std::size_t at = out.find("PA "); at != std::string::npos; at = out.find("PA ", at + 1))
        ++n;
    return n;
}

TEST(HPGLWriter, segmentCountsFollowTheModeAndTheSweep)
{
    // In mode 1 a half circle at 72 per circle gives 36 lines, and 2 degrees, less than one 5
    // degree step, still gives one. In mode 0 a chord on radius 10 may span 2 * acos(1 - 0.02 /
    // 10) = 0.1265 radians, of which a half turn holds 24.8, so 26 lines keep within the
    // deviation. The same sweep clockwise must give the same count.
    struct
    {
        const char *name;
        Plot plot;
        HPGLWriterOptions options;
        int lines; ///< chain lines, without the position line of the start
    } const cases[] = {
        {"half circle, 72 per circle", Plot{}.arc(0, 0, 10, 0, 180, false), asLines(1, 72, false),
         36},
        {"2 degrees, 72 per circle", Plot{}.arc(0, 0, 10, 0, 2, false), asLines(1, 72, false), 1},
        {"count 0 still one line", Plot{}.arc(0, 0, 10, 0, 90, true), asLines(1, 0, false), 1},
        {"r 10, deviation 0.02, half", Plot{}.arc(0, 0, 10, 0, 180, false), asLines(0, 0.02, false),
         26},
        {"r 10, deviation 0.02, clockwise half", Plot{}.arc(0, 0, 10, 180, 0, true),
         asLines(0, 0.02, false), 26},
        {"full circle, 100000 per circle", Plot{}.circle(0, 0, 10), asLines(1, 100000, false),
         100000},
    };
    // Taking off one is right only because every case has the ordered mode off, where the start
    // always gets its own position line.
    for (const auto &c : cases)
        EXPECT_EQ(positionLines(c.plot, c.options) - 1, c.lines) << c.name;
}

TEST(HPGLWriter, everyChainPointLiesWithinTheDeviation)
{
    for (double deviation : {0.001, 0.02, 0.5}) {
        Plot plot;
        plot.arc(3, -2, 7.5, 10, 300, false);
        const std::string out = plot.write(asLines(0, deviation, false));
        // NaN marks that there is no previous point yet, so the first position, the arc's start,
        // is not paired into a chord.
        double px = NAN, py = NAN;
        for (std::size_t at = out.find("PA "); at != std::string::npos;
             at = out.find("PA ", at + 1)) {
            // stod stops at the comma and so reads X alone; Y begins behind the first comma after
            // this "PA ". Dividing by 40 undoes the default scale.
            const double x = std::stod(out.substr(at + 3)) / 40;
            const double y = std::stod(out.substr(out.find(',', at) + 1)) / 40;
            // The chain's points have to lie on the arc itself, with centre (3, -2) and radius
            // 7.5. The margin covers the rounding of the written coordinates.
            EXPECT_NEAR(std::hypot(x - 3, y + 2), 7.5, 0.0001);
            if (!std::isnan(px)) {
                // The chord's middle is its farthest point from the arc.
                const double mx = (x + px) / 2 - 3, my = (y + py) / 2 + 2;
                // The distance from the centre to the chord's middle falls short of the radius by
                // exactly the chord's deviation, so this bounds the whole segment and not only its
                // ends.
                EXPECT_LE(7.5 - std::hypot(mx, my), deviation + 1e-4);
            }
            px = x, py = y;
        }
    }
}

TEST(HPGLWriter, aChainBeyondThirtyTwoBitsIsAnError)
{
    Plot plot;
    plot.circle(0, 0, 10);
    // 1e10 segments for a full turn exceed 2147483647, the largest 32-bit count. The writer has to
    // throw instead of wrapping round to a wrong number of lines.
    EXPECT_THROW(plot.write(asLines(1, 1e10)), m_VBExtensions::RuntimeError);
}

// The names are compared exactly: "hpgl" is ordered and "HPGL" is not. An unknown or empty name
// counts as a drawing, whose lines each get their own travel.
TEST(HPGLWriter, orderedLanguages)
{
    for (const char *l : {"dina", "dinb", "dinc", "heidenhain", "iselncp", "hpgl"})
        EXPECT_TRUE(exporter::IsOrderedLanguage(l)) << l;
    for (const char *l : {"dxf", "text", "", "HPGL"})
        EXPECT_FALSE(exporter::IsOrderedLanguage(l)) << l;
}

} // namespace
