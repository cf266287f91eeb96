// The text a page shows: its charset, and the colour attributes the rich-text engine needs
// with a "#".
#include "platform/HtmlView.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlViewText, bareColourNumbersGainTheirHashAndNothingElseChanges)
{
    // The attribute name matches in any letter case and keeps its spelling, while blanks around
    // "=" are dropped. A value gains the "#" at exactly six hex digits: "FF00001" has seven and
    // stays, as does the name "red". The last row shows that the match is not limited to tags.
    const std::pair<const char *, const char *> cases[] = {
        {R"(<td bgcolor = "FF0000">)", R"(<td bgcolor="#FF0000">)"},
        {R"(<td BGCOLOR="e1e1e1">)", R"(<td BGCOLOR="#e1e1e1">)"},
        {R"(<td bgcolor="#FF0000">)", R"(<td bgcolor="#FF0000">)"},
        {R"(<td bgcolor="red">)", R"(<td bgcolor="red">)"},
        {R"(<td bgcolor="FF00001">)", R"(<td bgcolor="FF00001">)"},
        {R"(<p>bgcolor = "FF0000" in text</p>)", R"(<p>bgcolor="#FF0000" in text</p>)"},
    };
    for (const auto &[page, shown] : cases)
        EXPECT_EQ(platform::HtmlView::DisplayText(page).toStdString(), shown) << page;
}

TEST(HtmlViewText, pagesReadAsWindows1252UnlessTheyDeclareUtf8)
{
    // A lone 0x80 is no valid UTF-8, but it is the euro sign in windows-1252.
    EXPECT_EQ(platform::HtmlView::DisplayText("\x80 \xE4").toStdString(), "\u20AC \u00E4");
    EXPECT_EQ(platform::HtmlView::DisplayText(
                  "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                  "\xE4")
                  .right(1)
                  .toStdString(),
              "\u00E4");
    // right(1) skips the tag. Read as windows-1252, C3 A4 would be two characters ending in
    // U+00A4, not U+00E4.
    EXPECT_EQ(platform::HtmlView::DisplayText(
                  "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
                  "\xC3\xA4")
                  .right(1)
                  .toStdString(),
              "\u00E4");
    EXPECT_EQ(platform::HtmlView::DisplayText("<meta charset='utf8'>\xE2\x82\xAC").right(1),
              QString(QChar(0x20AC)));
}

} // namespace
