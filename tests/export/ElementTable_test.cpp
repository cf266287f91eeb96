// The ASCII table writer: the option rows (the default row first), the row shapes, rapids,
// the mended cells, and the feed cell in the user's locale.

#include "export_support.h"

#include "export/ElementTable.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

using exporttest::lines;
using interpret::ElementData;

// Checks the text table written from an element list, one row for each line or arc that is shown.
// Tests build a List, turn setting keys into options with optionsOf, and compare the text that
// write returns. Straight rows have 12 cells and end with a separator; arcs and circles have 18
// and end without one. The options set the separator, the cell wrapping, the decimal sign of the
// coordinates and the header, while the feed cell follows the system locale.
struct List : exporttest::ElementList
{
    std::string write(const exporter::ElementTableOptions &options) const
    {
        exporter::TableHeadings headings;
        for (std::size_t i = 0; i < headings.size(); ++i)
            headings[i] = "H" + std::to_string(i);
        // A heading with quotes in it, so that the header test sees them doubled inside a quoted
        // cell.
        headings[3] = "Tool \"T\"";
        return exporter::WriteElementTable(source(), options, headings).bytes();
    }
};

exporter::ElementTableOptions optionsOf(const std::map<std::string, std::string> &values)
{
    // A key missing from the map reads as empty text, which selects that option's default.
    return exporter::ElementTableOptionsFromValues([&](std::string_view key) {
        const auto it = values.find(std::string(key));
        return it == values.end() ? std::string() : it->second;
    });
}

/// The straight feed move of line 12 on layer 1, tool word T1, colour 1, feed 1000, from
/// (0, 0, 0) to (10, 5, -1).
List oneMove(double feed = 1000)
{
    List list;
    const int row = list.layer("T1");
    ElementData &e = list.add(interpret::KindStraight, row);
    e.LineNo = 12;
    e.Feed = feed;
    e.X2 = 10;
    e.Y2 = 5;
    e.Z2 = -1;
    return list;
}

// The row is given without its line end, which lines adds.
struct OptionCase
{
    const char *name;
    std::map<std::string, std::string> keys;
    const char *row;
};

// Separator 0 is a tab, 1 a semicolon, 2 a comma, and other values from 1 up join the cells
// directly, 1.5 included. CellFormat 0 wraps in parentheses, 1 in quotes, and 2 or 7 leaves cells
// bare. Delimiter gives the point from 1 up and the comma below, so 0.9 is still the comma.
// Negative numbers and plain text fall back to the defaults. Bare cells between commas force the
// point, because 0,0 would read as two cells.
const OptionCase optionCases[] = {
    {"no_keys_the_default_row",
     {},
     "(Strecke)\t(12)\t(1)\t(T1)\t(1)\t(1000)\t(0,0)\t(0,0)\t(0,0)\t(10,0)\t(5,0)\t(-1,0)\t"},
    {"semicolon_quoted_point",
     {{"Separator", "1"}, {"CellFormat", "1"}, {"Delimiter", "1"}},
     "\"Strecke\";\"12\";\"1\";\"T1\";\"1\";\"1000\";\"0.0\";\"0.0\";\"0.0\";\"10.0\";\"5.0\";"
     "\"-1.0\";"},
    {"run_together",
     {{"Separator", "3"}, {"CellFormat", "2"}},
     "Strecke121T1110000,00,00,010,05,0-1,0"},
    {"negative_and_text_values_are_the_defaults",
     {{"Separator", "-4"}, {"CellFormat", "x"}, {"Delimiter", "0.9"}},
     "(Strecke)\t(12)\t(1)\t(T1)\t(1)\t(1000)\t(0,0)\t(0,0)\t(0,0)\t(10,0)\t(5,0)\t(-1,0)\t"},
    {"a_fraction_is_no_listed_separator",
     {{"Separator", "1.5"}, {"CellFormat", "7"}, {"Delimiter", "3"}},
     "Strecke121T1110000.00.00.010.05.0-1.0"},
    {"bare_cells_between_commas_take_the_point_whatever_asked",
     {{"Separator", "2"}, {"CellFormat", "2"}, {"Delimiter", "0"}},
     "Strecke,12,1,T1,1,1000,0.0,0.0,0.0,10.0,5.0,-1.0,"},
    {"wrapped_cells_between_commas_keep_the_comma",
     {{"Separator", "2"}, {"CellFormat", "0"}},
     "(Strecke),(12),(1),(T1),(1),(1000),(0,0),(0,0),(0,0),(10,0),(5,0),(-1,0),"},
};

class TableOptions : public testing::TestWithParam<OptionCase>
{
};

TEST_P(TableOptions, writeTheRow)
{
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(oneMove().write(optionsOf(GetParam().keys)), lines({GetParam().row}));
}

INSTANTIATE_TEST_SUITE_P(ElementTable, TableOptions, testing::ValuesIn(optionCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Circles are written as Bogen, like arcs, with their angles 0 and 360. An arc's direction has no
// cell, so the clockwise arc shows only its angles.
TEST(ElementTable, headerArcsCirclesAndRapids)
{
    List list;
    const int t1 = list.layer("1");
    const int hidden = list.layer("2", false);
    ElementData &arc = list.add(interpret::KindArc, t1);
    arc.LineNo = 3;
    arc.Feed = 250.5;
    arc.X1 = 10;
    arc.X2 = -10;
    arc.Radius = 10;
    arc.Angle1 = 0;
    arc.Angle2 = 180;
    arc.Clockwise = true;
    ElementData &circle = list.add(interpret::KindCircle, t1);
    circle.LineNo = 4;
    circle.Feed = 250.5;
    // Coordinates are rounded to seven decimals, so 1.23456789 becomes 1.2345679 and the centre
    // set next becomes 0.0.
    circle.X1 = circle.X2 = 1.23456789;
    circle.CX = 0.00000004; // below the seventh decimal
    circle.Radius = 1.23456789;
    circle.Angle2 = 360;
    // A rapid has -1 in the feed cell, whether it is a line or a pen-up arc.
    list.add(interpret::KindStraight, t1).Rapid = true;
    list.add(interpret::KindStraight, hidden);
    ElementData &penUp = list.add(interpret::KindArc, t1);
    penUp.Rapid = true;
    penUp.LineNo = 6;
    // Neither this kind nor the line on the hidden layer gives a row.
    list.add(80, t1);

    const auto options =
        optionsOf({{"Separator", "1"}, {"CellFormat", "1"}, {"Delimiter", "1"}, {"Captions", "1"}});
    const std::string header = "\"H0\";\"H1\";\"H2\";\"Tool \"\"T\"\"\";\"H4\";\"H5\";\"H6\";"
                               "\"H7\";\"H8\";\"H9\";\"H10\";\"H11\";\"H12\";\"H13\";\"H14\";"
                               "\"H15\";\"H16\";\"H17\"";
    const std::string arcRow = "\"Bogen\";\"3\";\"1\";\"1\";\"1\";\"250.5\";\"10.0\";\"0.0\";"
                               "\"0.0\";\"-10.0\";\"0.0\";\"0.0\";\"0.0\";\"0.0\";\"0.0\";"
                               "\"0.0\";\"180.0\";\"10.0\"";
    const std::string circleRow = "\"Bogen\";\"4\";\"1\";\"1\";\"1\";\"250.5\";\"1.2345679\";"
                                  "\"0.0\";\"0.0\";\"1.2345679\";\"0.0\";\"0.0\";\"0.0\";\"0.0\";"
                                  "\"0.0\";\"0.0\";\"360.0\";\"1.2345679\"";
    const std::string rapidRow = "\"Strecke\";\"0\";\"1\";\"1\";\"1\";\"-1\";\"0.0\";\"0.0\";"
                                 "\"0.0\";\"0.0\";\"0.0\";\"0.0\";";
    const std::string penUpRow = "\"Bogen\";\"6\";\"1\";\"1\";\"1\";\"-1\";\"0.0\";\"0.0\";"
                                 "\"0.0\";\"0.0\";\"0.0\";\"0.0\";\"0.0\";\"0.0\";\"0.0\";"
                                 "\"0.0\";\"0.0\";\"0.0\"";
    EXPECT_EQ(list.write(options), lines({header, arcRow, circleRow, rapidRow, penUpRow}));
    // Both rapid rows go, the line and the pen-up arc; the header does not depend on the elements.
    list.rapids = false;
    EXPECT_EQ(list.write(options), lines({header, arcRow, circleRow}));

    List none;
    EXPECT_EQ(none.write(options), lines({header}));
    EXPECT_EQ(none.write(optionsOf({{"Captions", "0.5"}})), "") << "no header below 1";
}

// A leading =, +, - or @ makes a spreadsheet take the cell as a formula, so an apostrophe goes
// before it. Whole numbers with a sign, such as -12.5 and +3, stay as they are, while a lone minus
// is mended. Line breaks and tabs each become an underscore.
TEST(ElementTable, layerNamesAreMendedWhereTheyWouldBreakOrRun)
{
    struct NameCase
    {
        std::string name, cell;
    };
    const NameCase cases[] = {
        {"=HYPERLINK(\"x\")", "'=HYPERLINK(\"\"x\"\")"},
        {"+A1", "'+A1"},
        {"@SUM", "'@SUM"},
        {"-", "'-"},
        {"-12.5", "-12.5"},
        {"+3", "+3"},
        {"a\r\nb\tc", "a__b_c"},
        {"", ""},
    };
    for (const NameCase &c : cases) {
        List list;
        list.add(interpret::KindStraight, list.layer(c.name));
        const std::string table = list.write(optionsOf({{"Separator", "2"}, {"CellFormat", "1"}}));
        // The search text is the colour, feed and first coordinate cells, so the part before it is
        // the first four cells, ending with the layer name.
        EXPECT_EQ(table.substr(0, table.find(",\"1\",\"0\",\"0,0\"")),
                  "\"Strecke\",\"0\",\"1\",\"" + c.cell + "\"")
            << c.name;
    }
}

TEST(ElementTable, theFeedCellFollowsTheLocaleButNotTheDecimalOption)
{
    QLocale::setDefault(QLocale::c());
    // The writer reads the system locale; QLocale's default does not change it, so the
    // locale's own form is what the cell must hold.
    QLocale system = QLocale::system();
    // Without this, a locale that groups digits would put a separator into the expected 12000.
    system.setNumberOptions(QLocale::OmitGroupSeparator);
    // The next cell, (0.0), has the point from the Delimiter option, which shows that the option
    // reaches the coordinates while the feed keeps the locale's form.
    for (double feed : {12000.0, 123456.7, 0.125, 1e-9}) {
        const std::string table = oneMove(feed).write(optionsOf({{"Delimiter", "1"}}));
        const std::string expected = "(" + system.toString(feed, 'g', 15).toStdString() + ")";
        EXPECT_NE(table.find("\t" + expected + "\t(0.0)"), std::string::npos) << table;
    }
    // Six significant digits would turn 123456.7 into 123457, so the first text must be there and
    // the second must not.
    EXPECT_NE(oneMove(123456.7).write({}).find("123456"), std::string::npos);
    EXPECT_EQ(oneMove(123456.7).write({}).find("123457"), std::string::npos)
        << "no rounding to six digits";
    EXPECT_EQ(oneMove(12000).write({}).find("12.000"), std::string::npos) << "no group separator";
}

} // namespace
