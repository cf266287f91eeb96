/*
 * Pins down the helpers that reading is built on: splitting text into lines, turning a selection
 * into a line range, picking words and numbers out of a line, and collecting elements with their
 * layers and line map. Most tests run a table of rows and name the failing row through
 * SCOPED_TRACE. Line indexes from the splitter and in ranges count from 0, while elements are
 * filed under line numbers that count from 1.
 */
#include "interpret/ElementData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace interpret;

namespace {

// ReadFrame needs a sink to report to; the tests here have no interest in the progress.
class Silent : public ProgressSink
{
public:
    void Init(std::int32_t) override {}
    void Show(std::int32_t) override {}
    void Reset() override {}
};

TEST(ElementData, LinesSplitAtLineFeedsWithoutTheirCarriageReturns)
{
    struct Row
    {
        const char *name;
        std::string text;
        std::vector<std::string> lines;
    };
    // A text that is not empty has one line more than it has LFs: "\r\n\r\n" holds two and gives
    // three empty lines. A CR is dropped just where a LF follows it.
    const Row rows[] = {
        {"empty text has no line", "", {}},
        {"one line", "G1", {"G1"}},
        {"CR LF lines", "a\r\nb", {"a", "b"}},
        {"a final CR LF ends with an empty line", "a\r\n", {"a", ""}},
        {"bare LF", "a\nb", {"a", "b"}},
        {"a CR not before a LF stays", "a\rb\r", {"a\rb\r"}},
        {"empty lines", "\r\n\r\n", {"", "", ""}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The count and the reader must agree on every row, or a line count taken beforehand would
        // not fit the lines delivered.
        EXPECT_EQ(countLines(row.text), static_cast<std::int32_t>(row.lines.size()));
        LineReader reader(row.text);
        std::vector<std::string> got;
        std::string_view line;
        while (reader.next(line))
            got.emplace_back(line);
        EXPECT_EQ(got, row.lines);
    }
    LineReader reader("a\r\nb\r\nc");
    // The argument is a line index from 0, so skipping to 2 makes "c" the next line. Skipping past
    // the end is allowed and leaves nothing to read.
    reader.skipTo(2);
    std::string_view line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "c");
    reader.skipTo(10);
    EXPECT_FALSE(reader.next(line));
}

TEST(ElementData, LineRangeFromTheSelection)
{
    struct Row
    {
        const char *name;
        TextSelection sel;
        LineRange want;
    };
    const Row rows[] = {
        {"no selection reads everything", {0, 0, 0, 0}, {0, 20}},
        {"within one line reads everything", {4, 1, 4, 9}, {0, 20}},
        {"several lines, end line not read", {5, 3, 9, 0}, {5, 9}},
        {"upwards equals downwards", {9, 0, 5, 3}, {5, 9}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const LineRange r = lineRangeFromSelection(row.sel, 20);
        EXPECT_EQ(r.start, row.want.start);
        EXPECT_EQ(r.end, row.want.end);
    }
}

TEST(ElementData, AddressWords)
{
    struct Row
    {
        const char *line;
        const char *letter;
        const char *value;
        const char *word;
    };
    // The two functions part at punctuation. For X10.5 the value is "10.5", while the word stops
    // at the point with "10". For T2(D10) the value stops at the bracket with "2", while the word
    // leaves the brackets out and goes on to "2D10". The letter is searched as plain text, so T
    // also hits TOOL and gives the word "OOL".
    const Row rows[] = {
        {"G1 X10.5 Y2", "X", "10.5", "10"},
        {"G1 X 10", "X", "10", "10"},
        {"G1 X-.5", "X", "-.5", "-"},
        {"G1 Y2", "X", "", ""},
        {"T2(D10) M6", "T", "2", "2D10"},
        {"T\"7\" M6", "T", "", "7"},
        {"TOOL CALL 5 Z S3000", "TOOL CALL", "5", "5"},
        {"TOOL CALL 5 Z S3000", "T", "", "OOL"},
        {"G1 X1", "", "", ""},
        {"X1,5", "X", "1,5", "1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(GetAddressValue(row.line, row.letter), row.value);
        EXPECT_EQ(GetAddressWord(row.line, row.letter), row.word);
    }
    const std::string longLine = "X" + std::string(2000, '1');
    EXPECT_EQ(GetAddressValue(longLine, "X").size(), 999u) << "at most 999 characters are read";
    // The second argument is a set of characters, and the line is cut at the first one found: the
    // bracket in the second case, although a semicolon follows. An empty set cuts nothing.
    EXPECT_EQ(StripComment("G1 X1 ; note", ";("), "G1 X1 ");
    EXPECT_EQ(StripComment("G1 X1 (note) ; b", ";("), "G1 X1 ");
    EXPECT_EQ(StripComment("G1 X1 ; note", ""), "G1 X1 ; note");
}

TEST(ElementData, LeadingNumbers)
{
    struct Row
    {
        const char *text;
        double value;
    };
    // Reading stops at the first character that cannot continue the number, so "1.2.3" gives 1.2
    // and "1,5" gives 1. Text without a leading number is 0 and still Ok; a caller cannot tell it
    // from a written 0 by the status.
    const Row rows[] = {
        {"", 0},
        {".", 0},
        {"-", 0},
        {"12", 12},
        {"12.5mm", 12.5},
        {"-0.25", -0.25},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {"1.2.3", 1.2},
        {"1-2", 1},
        {"--5", 0},
        {"+-5", 0},
        {"0.1", 0.1},
        {"1,5", 1},
        {"007", 7},
        {"123456789012345", 123456789012345.0},
        {"1234567890123456789", 1234567890123456789.0},
        {"0.0000000000000000000000001", 1e-25},
        {"3.14159265358979", 3.14159265358979},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        // Starting from -1 shows that the rows expecting 0 really had their result written.
        double v = -1;
        EXPECT_EQ(leadingNumber(row.text, v), NumberStatus::Ok);
        EXPECT_EQ(v, row.value);
    }
    double v = -1;
    // 400 nines exceed the largest double, about 1.8e308. The value is then set to 0 as well, so
    // no stale number is left behind.
    EXPECT_EQ(leadingNumber(std::string(400, '9'), v), NumberStatus::OutOfRange);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(leadingNumber("0." + std::string(400, '0') + "1", v), NumberStatus::Ok);
    EXPECT_EQ(v, 0) << "a value too small for a double is 0, no fault";
}

TEST(ElementData, FrameAppendsWithLayersAndLineMap)
{
    ReaderInput input;
    input.Text = "a\r\nb\r\nc\r\nd";
    input.LineCount = 4;
    // Row 0 is the placeholder. B appears twice with different flags to show which row decides.
    input.OldLayerListe = {{}, {"B", 0}, {"A", 1}, {"B", 1}};
    input.HasOldLayers = true;
    Silent progress;
    FrameOptions options = FrameOptions::fromSelection(input);
    ReadFrame frame(input, progress, "test", options);
    std::vector<std::pair<std::int32_t, std::string>> seen;
    frame.forEachLine([&](std::string_view line, std::int32_t index) {
        seen.emplace_back(index, std::string(line));
    });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3], (std::pair<std::int32_t, std::string>{3, "d"}));

    // append returns the new element, and the kind is set on it before the next call adds another.
    frame.append("A", 1).Kind = KindStraight;
    frame.append("B", 2).Kind = KindStraight;
    frame.append("A", 2).Kind = KindArc;
    // A name not met before gets the next row, here 3, and starts visible as no old row names it.
    const std::int32_t rowC = frame.layerRow("C");
    frame.appendOnRow(rowC, 4).Kind = KindCircle;
    const ReadResult r = frame.finish();

    ASSERT_EQ(r.ED_Count, 4);
    EXPECT_EQ(r.LayerCount, 3);
    // Rows follow the order of first use, so A comes first although the old list has B in front.
    // The old list supplies just the visible flags, matched by name.
    EXPECT_EQ(r.LayerListe[1], (LayerRow{"A", 1}));
    EXPECT_EQ(r.LayerListe[2], (LayerRow{"B", 0})) << "the first old row of a name counts";
    EXPECT_EQ(r.LayerListe[3], (LayerRow{"C", 1}));
    EXPECT_EQ(r.ED[3].ToolName, "A");
    EXPECT_EQ(r.ED[3].LayerIndex, 1);
    EXPECT_EQ(r.elementOfLine(2), 3) << "the last element of a line";
    EXPECT_EQ(r.elementOfLine(3), 0);
    EXPECT_EQ(r.elementOfLine(4), 4);
    EXPECT_EQ(r.elementOfLine(99), 0);
    EXPECT_EQ(r.elementOfLine(-1), 0);
    // The finished list also becomes the old one, from which a following read takes its visible
    // flags.
    EXPECT_EQ(r.OldLayerListe, r.LayerListe);
    EXPECT_TRUE(r.Draw);
}

} // namespace
