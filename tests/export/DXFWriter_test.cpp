// The DXF writer: the fixed frame, the entities of each kind, the rapid layers, the number
// form, and the drawing read back with the program's own DXF reader.

#include "export_support.h"

#include "export/DXFWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using exporttest::lines;
using interpret::ElementData;

// Checks the DXF text made from element lists, both against exact pairs of group code and value
// and by reading it back. Hand-made lists go through List::write, and the result is compared with
// a text that framed builds from these header lines, the expected entities and the end lines. The
// last test starts from a machining program and leaves the comparison to expectReadBack. Whole
// texts are compared, so the blank before a code counts: codes inside the header section have
// none, those from the ENTITIES section on do.
const std::vector<std::string> headerLines = {"999", "DXF created from QUARN",
                                              "0",   "SECTION",
                                              "2",   "HEADER",
                                              "9",   "$ACADVER",
                                              "1",   "AC1009",
                                              "9",   "$INSBASE",
                                              "10",  "0.0",
                                              "20",  "0.0",
                                              "30",  "0.0",
                                              "9",   "$EXTMIN",
                                              "10",  "0.0",
                                              "20",  "0.0",
                                              "9",   "$EXTMAX",
                                              "10",  "1000.0",
                                              "20",  "1000.0",
                                              "0",   "ENDSEC",
                                              " 0",  "SECTION",
                                              " 2",  "ENTITIES"};
const std::vector<std::string> endLines = {" 0", "ENDSEC", " 0", "EOF"};

std::vector<std::string> framed(const std::vector<std::string> &entities)
{
    std::vector<std::string> all = headerLines;
    all.insert(all.end(), entities.begin(), entities.end());
    all.insert(all.end(), endLines.begin(), endLines.end());
    return all;
}

/// A hand-made list: slot 0 unused, layer rows as given.
struct List : exporttest::ElementList
{
    // The second argument is put before the layer name of a rapid, so layer 1 gives RAPID_1.
    std::string write() const { return exporter::WriteDXF(source(), "RAPID_").bytes(); }
};

TEST(DXFWriter, anEmptyOrFullyHiddenListIsTheFrameAlone)
{
    List empty;
    EXPECT_EQ(empty.write(), lines(framed({})));
    // 18 header pairs and 2 closing pairs make 40 lines. A string lost from either table would
    // shift codes against values, and this count would show it.
    EXPECT_EQ(framed({}).size(), 40u);

    List hidden;
    const int row = hidden.layer("1", false);
    // The line has a length, so it is its hidden layer that keeps it out. The empty element added
    // next must leave no entity either.
    hidden.add(interpret::KindStraight, row).X2 = 5;
    hidden.add(interpret::KindEmpty, 0);
    EXPECT_EQ(hidden.write(), lines(framed({})));
}

TEST(DXFWriter, eachKindIsItsEntityWithTheNumbersInTheirShortestForm)
{
    List list;
    const int row = list.layer("T1");
    // Each reference is filled before the next add, so nothing here relies on earlier elements
    // staying at their address.
    ElementData &line = list.add(interpret::KindStraight, row);
    line.X1 = 10;
    line.Y1 = 0.1234567;
    line.Z1 = -0.5;
    line.X2 = 12.5;
    line.Y2 = -1e-7; // rounds to zero: no "-0"
    line.Z2 = -2;
    ElementData &arc = list.add(interpret::KindArc, row);
    arc.CX = 5;
    arc.CY = 0;
    arc.CZ = -2;
    arc.Radius = 5;
    arc.Angle1 = 0;
    arc.Angle2 = 180;
    // Neither the direction nor the height appears in the expected pairs; the arc goes out with
    // its angles 0 and 180 as stored.
    arc.Clockwise = true;
    arc.Height = -1;
    ElementData &circle = list.add(interpret::KindCircle, row);
    circle.CX = -3;
    circle.CY = 4;
    circle.CZ = 0;
    circle.Radius = 1000000.25;
    circle.Angle2 = 360;
    circle.ToolIndex = 300; // a colour above 255 stays as it is
    list.add(80, row);      // a point: no entity
    EXPECT_EQ(list.write(),
              lines(framed(
                  {" 0",  "LINE", " 8",  "T1",  " 10", "10", " 20", "0.123457",   " 30", "-0.5",
                   " 11", "12.5", " 21", "0",   " 31", "-2", " 62", "1",          " 0",  "ARC",
                   " 8",  "T1",   " 10", "5",   " 20", "0",  " 30", "-2",         " 40", "5",
                   " 50", "0",    " 51", "180", " 62", "1",  " 0",  "CIRCLE",     " 8",  "T1",
                   " 10", "-3",   " 20", "4",   " 30", "0",  " 40", "1000000.25", " 62", "300"})));
}

// The layer names, in entity order, tell which elements were written. Both rapids of tool 2, the
// line and the arc, share RAPID_2; with rapids off only the cut on layer 1 is left.
TEST(DXFWriter, rapidsGoToOneLayerPerToolOnlyWhileShown)
{
    List list;
    const int t1 = list.layer("1");
    const int t2 = list.layer("2");
    list.add(interpret::KindStraight, t1).Rapid = true;
    list.add(interpret::KindStraight, t1);
    list.add(interpret::KindStraight, t2).Rapid = true;
    ElementData &penUp = list.add(interpret::KindArc, t2); // a pen-up arc of a plot
    penUp.Rapid = true;
    penUp.Radius = 1;
    penUp.Angle2 = 90;

    auto layersOf = [](const std::string &dxf) {
        std::vector<std::string> names;
        // The key includes the line ends on both sides, so it matches a whole line and not an 8
        // inside a number. It is six characters long, hence the 6 added to reach the name.
        for (std::size_t at = dxf.find("\r\n 8\r\n"); at != std::string::npos;
             at = dxf.find("\r\n 8\r\n", at + 1)) {
            const std::size_t start = at + 6;
            names.push_back(dxf.substr(start, dxf.find("\r\n", start) - start));
        }
        return names;
    };
    EXPECT_EQ(layersOf(list.write()),
              (std::vector<std::string>{"RAPID_1", "1", "RAPID_2", "RAPID_2"}));
    list.rapids = false;
    EXPECT_EQ(layersOf(list.write()), std::vector<std::string>{"1"});
}

TEST(DXFWriter, controlCharactersInALayerNameCannotBreakThePairs)
{
    List list;
    // The tab also separates the hex escape from the C, which is a hex digit and would otherwise
    // be read as part of it.
    const int row = list.layer(std::string("A\nB\r\x7F\tC"));
    list.add(interpret::KindStraight, row);
    const std::string dxf = list.write();
    // Each of the four control characters becomes one underscore, three of them in a row after the
    // B. The 10 that follows shows the next code still on its own line; a line break left in the
    // name would shift every later pair.
    EXPECT_NE(dxf.find("\r\n 8\r\nA_B___C\r\n 10\r\n"), std::string::npos) << dxf;
}

/// The entities of a program read back with the DXF reader: same kind, layer, colour,
/// points, centre, radius and angles, in the same order.
void expectReadBack(const interpret::ReadResult &source, bool rapids)
{
    const exporter::ExportSource from{source.ED, source.ED_Count, source.LayerListe, rapids};
    const std::string dxf = exporter::WriteDXF(from, "RAPID_").bytes();
    const interpret::ReadResult back = exporttest::readWithShippedSettings(dxf, "dxf");
    std::vector<const ElementData *> expected;
    for (std::int32_t i = 1; i <= source.ED_Count; ++i) {
        const ElementData *e = from.written(i);
        // A null from written marks an element that does not go out. The rapid switch is applied
        // here as well, so the expected list does not depend on written looking at it.
        if (e && (rapids || !e->Rapid))
            expected.push_back(e);
    }
    std::vector<const ElementData *> actual;
    for (std::int32_t i = 1; i <= back.ED_Count; ++i)
        if (back.ED[static_cast<std::size_t>(i)].Kind != interpret::KindEmpty)
            actual.push_back(&back.ED[static_cast<std::size_t>(i)]);
    // The loop below indexes both lists with the same k, so a difference in size must stop here. A
    // failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const ElementData &a = *expected[k], &b = *actual[k];
        SCOPED_TRACE("element " + std::to_string(k));
        EXPECT_EQ(b.Kind, a.Kind);
        EXPECT_EQ(b.ToolName.str(), (a.Rapid ? "RAPID_" : "") + a.ToolName.str());
        EXPECT_EQ(b.ToolIndex, a.ToolIndex);
        // Six written decimals leave an error of up to 0.0000005: 20.1234567 is written as
        // 20.123457, which is 0.0000003 off and within this bound.
        const double tol = 1e-6;
        if (a.Kind == interpret::KindStraight) {
            // The first pair is spelled out to fix the element type for the braces after it. x is
            // the source value, y the one read back.
            for (auto [x, y] : {std::pair{a.X1, b.X1},
                                {a.Y1, b.Y1},
                                {a.Z1, b.Z1},
                                {a.X2, b.X2},
                                {a.Y2, b.Y2},
                                {a.Z2, b.Z2}})
                EXPECT_NEAR(y, x, tol);
        } else {
            // The bound is ten times wider here. The direction is not compared, since the written
            // arc does not carry it.
            for (auto [x, y] : {std::pair{a.CX, b.CX},
                                {a.CY, b.CY},
                                {a.CZ, b.CZ},
                                {a.Radius, b.Radius},
                                {a.Angle1, b.Angle1},
                                {a.Angle2, b.Angle2}})
                EXPECT_NEAR(y, x, 1e-5);
        }
    }
}

// Covers rapids, level and sloping cuts, arcs both ways and two tools. The last G2 ends where it
// starts, which makes it a full turn.
const char *const program = "T1 M6\nG0 X0 Y0 Z2\nG1 Z-1.25 F300\nG1 X20.1234567 Y0\n"
                            "G2 X30 Y10 I0 J10\nG3 X20 Y20 I-10 J0\nG0 Z5\nT2 M6\n"
                            "G0 X50 Y50\nG1 Z-2 F100\nG2 X50 Y50 I5 J0\nG1 X60 Y-40 Z-3\n";

TEST(DXFWriter, aProgramReadsBackAsItsVisibleElements)
{
    interpret::ReadResult read = exporttest::readWithShippedSettings(program, "dina");
    // Keeps the comparison from passing on an empty or nearly empty read.
    ASSERT_GE(read.ED_Count, 8);
    expectReadBack(read, true);
    expectReadBack(read, false);
    ASSERT_GE(read.LayerCount, 2);
    // Hides the first layer, once the check above has shown that row 1 exists. Its elements must
    // then be missing from the expected list and from the text alike.
    read.LayerListe[1].Visible = 0;
    expectReadBack(read, true);
}

} // namespace
