// The shipped samples of every dialect written as HPGL with arc and circle commands and read
// back with the HPGL reader at the same factor: the drawn elements come back in order, each
// on the pen of its layer row, Z dropped.

#include "export_support.h"

#include "export/HPGLWriter.h"
#include "interpret/ImportHPGL.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using interpret::ElementData;

// The reader takes a ProgressSink by reference, so the test has to pass one. The bodies are empty
// because no check here looks at progress.
class QuietProgress : public interpret::ProgressSink
{
public:
    void Init(std::int32_t) override {}
    void Show(std::int32_t) override {}
    void Reset() override {}
};

// Binary mode hands the reader the sample's own line ends. A file that cannot be opened gives an
// empty string here rather than an error, so a wrong name or path has to be noticed by the element
// count check in the test.
std::string sample(const std::string &name)
{
    std::ifstream file(testenv::sourceDir() + "/data/Samples/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

/// What the plot draws of a read: moves with the pen down that go somewhere.
std::vector<const ElementData *> drawn(const interpret::ReadResult &read)
{
    // The pointers lead into read.ED, so the ReadResult must outlive the returned list and its ED
    // must not grow meanwhile.
    std::vector<const ElementData *> out;
    // Elements are counted from 1, so slot 0 is passed over and ED_Count itself is a valid index.
    for (std::int32_t i = 1; i <= read.ED_Count; ++i) {
        const ElementData &e = read.ED[static_cast<std::size_t>(i)];
        if (e.Kind == interpret::KindEmpty || e.Rapid)
            continue;
        // Only straight elements are dropped for equal ends: a full circle also starts and ends at
        // one point and has to stay in the list.
        if (e.Kind == interpret::KindStraight && e.X1 == e.X2 && e.Y1 == e.Y2)
            continue;
        // Source and read-back go through the same filter, so a row hidden in the source must
        // shorten the expected list just as it shortens the plot.
        if (read.LayerListe[static_cast<std::size_t>(e.LayerIndex)].Visible != 1)
            continue;
        out.push_back(&e);
    }
    return out;
}

/// "" when the element read back is the source's within tolerance, else the difference.
std::string compare(const ElementData &a, const ElementData &b, const std::string &pen)
{
    // The readers add 0.001 degrees to Angle2, which moves an arc's end by r * 1.75e-5.
    const double tol = 0.001 + a.Radius * 3e-5;
    // The limit is absolute and includes its end: for a radius of 100 it is 0.001 + 0.003 = 0.004,
    // above the 0.00175 the arc's end may move. A NaN on either side makes the comparison false
    // and so shows up as a difference.
    auto near = [tol](double p, double q) { return std::fabs(p - q) <= tol; };
    std::ostringstream fault;
    // Only the first difference is reported, and the kind comes first because the later branches
    // choose their checks by a.Kind. A circle's ends are not compared, since CI is given from the
    // centre and does not carry the start point. Its direction is compared with itself, which
    // always holds; an arc's direction must match. Z must be exactly 0.
    if (a.Kind != b.Kind)
        fault << "kind " << b.Kind << ", expected " << a.Kind;
    else if (b.ToolName.str() != pen)
        fault << "pen " << b.ToolName.str() << ", expected " << pen;
    else if (a.Kind != interpret::KindCircle &&
             !(near(a.X1, b.X1) && near(a.Y1, b.Y1) && near(a.X2, b.X2) && near(a.Y2, b.Y2)))
        fault << "ends (" << b.X1 << ", " << b.Y1 << ") -> (" << b.X2 << ", " << b.Y2
              << "), expected (" << a.X1 << ", " << a.Y1 << ") -> (" << a.X2 << ", " << a.Y2 << ")";
    else if (a.Kind != interpret::KindStraight &&
             !(near(a.CX, b.CX) && near(a.CY, b.CY) && near(a.Radius, b.Radius) &&
               a.Clockwise == (a.Kind == interpret::KindArc ? b.Clockwise : a.Clockwise)))
        fault << "centre (" << b.CX << ", " << b.CY << ") r " << b.Radius << " cw " << b.Clockwise
              << ", expected (" << a.CX << ", " << a.CY << ") r " << a.Radius << " cw "
              << a.Clockwise;
    else if (b.Z1 != 0 || b.Z2 != 0)
        fault << "Z " << b.Z1 << ", " << b.Z2;
    return fault.str();
}

struct SampleCase
{
    const char *file;
    const char *dialect;
};

class HPGLRoundTrip : public testing::TestWithParam<SampleCase>
{
};

TEST_P(HPGLRoundTrip, drawnElementsComeBackInOrder)
{
    const SampleCase &c = GetParam();
    // The source is read once and used by both passes of the loop below, which changes its layer
    // rows.
    interpret::ReadResult source = exporttest::readWithShippedSettings(sample(c.file), c.dialect);
    ASSERT_GT(source.ED_Count, 0);
    // The order matters: the second pass hides a row in the same source and nothing shows it
    // again, so the pass with all rows as read has to run first.
    for (bool hideSecond : {false, true}) {
        // Rows count from 1, so index 2 is the second layer. A sample with a single layer simply
        // runs the same check twice.
        if (hideSecond && source.LayerCount >= 2)
            source.LayerListe[2].Visible = 0;
        const exporter::ExportSource in{source.ED, source.ED_Count, source.LayerListe, true};
        exporter::HPGLWriterOptions options;
        // 40 and the reader's 0.025 are reciprocals: a coordinate of 10 is plotted as 400 and read
        // back as 400 * 0.025 = 10. Changing one without the other scales every element and fails
        // the comparison.
        options.Scale = 40;
        options.Geordnet = exporter::IsOrderedLanguage(c.dialect);
        const std::string plot = exporter::WriteHPGL(in, options).bytes();

        interpret::ReaderInput input;
        input.Text = plot;
        input.LineCount = interpret::countLines(plot);
        input.Language = "hpgl";
        input.HPGLFactor = 0.025;
        QuietProgress progress;
        const interpret::ReadResult back = interpret::ImportHPGL(input, progress, "Pen");
        EXPECT_EQ(back.ProblemCount, 0);

        const auto expected = drawn(source);
        const auto actual = drawn(back);
        // Hiding the second row may leave nothing to draw, so an empty list is a failure only in
        // the first pass.
        if (!hideSecond) {
            ASSERT_FALSE(expected.empty());
        }
        // This must stop the test on a mismatch, because the loop indexes both lists with the same
        // k.
        ASSERT_EQ(actual.size(), expected.size()) << c.file << " hidden " << hideSecond;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            // The reader was given the prefix "Pen", and the writer numbers pens by layer row: an
            // element on row 2 must come back as "Pen2", whatever its layer was called in the
            // sample.
            const std::string pen = "Pen" + std::to_string(expected[k]->LayerIndex);
            const std::string fault = compare(*expected[k], *actual[k], pen);
            ASSERT_EQ(fault, "") << c.file << " hidden " << hideSecond << ", element " << k + 1
                                 << " (source line " << expected[k]->LineNo << ")";
        }
    }
}

// The dialect becomes the test's name, so each dialect may stand in this list only once.
INSTANTIATE_TEST_SUITE_P(Samples, HPGLRoundTrip,
                         testing::Values(SampleCase{"plate_dina.nc", "dina"},
                                         SampleCase{"shaft_dinb.mpf", "dinb"},
                                         SampleCase{"flange_dinc.iso", "dinc"},
                                         SampleCase{"contour_heidenhain.h", "heidenhain"},
                                         SampleCase{"frame_iselncp.ncp", "iselncp"},
                                         SampleCase{"layers_dxf.dxf", "dxf"},
                                         SampleCase{"pens_hpgl.plt", "hpgl"}),
                         [](const auto &info) { return std::string(info.param.dialect); });

} // namespace
