/*
 * Computes window rectangles and applies the rules for tab numbers and names, as free functions
 * that keep no state between calls. The layout is built from the bottom right corner: the buttons
 * come first, and the remaining height goes to the panes above. For names, one function filters a
 * whole text and another judges a single key against the same limit.
 */
#include "AnalysisRules.h"

#include "core/m_Strings.h"
#include "core/m_VBExtensions.h"

#include <algorithm>
#include <cmath>

namespace report {

AnalysisLayout LayOutAnalysis(long W, long H, long g, int mode, long buttonWidth, long buttonHeight,
                              long gripWidth, long gripHeight)
{
    AnalysisLayout layout;
    layout.Schliessen = {W - buttonWidth - 2 * g, H - buttonHeight - 2 * g, buttonWidth,
                         buttonHeight};
    const long top = layout.Schliessen.Top;
    layout.ZusatzInfoEinblenden = {layout.Schliessen.Left - buttonWidth - 4 * g, top, buttonWidth,
                                   buttonHeight};
    layout.Drucken = {layout.ZusatzInfoEinblenden.Left - buttonWidth - 4 * g, top, buttonWidth,
                      buttonHeight};
    // With W = 10000, H = 8000, g = 60 and the default buttons, top is 7490 and the height 7250.
    // The panes then end at 7370, 2 * g above the buttons.
    const long height = top - 4 * g;
    if (mode == 0) {
        layout.Browser = {2 * g, 2 * g, W - 4 * g, height};
    } else if (mode == 1) {
        layout.Browser = {2 * g, 2 * g, W / 2 - 4 * g, height};
        const long left = layout.Browser.Left + layout.Browser.Width + 2 * g;
        // With the same numbers the browser spans 120 to 4880, and the tabs start at 5000 and are
        // 4880 wide. They end at 9880, which leaves 2 * g at the right edge.
        layout.Kommentare = TwipBox{
            left, 2 * g, (W - 4 * g) - (layout.Browser.Left + layout.Browser.Width), height};
        layout.ZusatzSchliessen = layout.Schliessen;
        layout.ZusatzSpeichern = layout.ZusatzInfoEinblenden;
    }
    layout.Grip = {W - gripWidth, H - gripHeight, gripWidth, gripHeight};
    return layout;
}

int LastTab(std::string_view setting)
{
    const double value = std::nearbyint(m_Strings::Val(setting));
    // Written as a negation so that NaN also yields 1. The upper limit is compared as a double, so
    // a huge value is never cast to int.
    if (!(value >= 1))
        return 1;
    return value > CommentTabCount ? CommentTabCount : static_cast<int>(value);
}

std::vector<std::string> TabNames(const std::function<std::string(int)> &stored,
                                  std::string_view defaults)
{
    const std::vector<std::string> names = m_VBExtensions::Split6(defaults, "|");
    std::vector<std::string> tabs;
    for (int i = 1; i <= CommentTabCount; ++i) {
        std::string s = stored(i);
        // Trimming only decides whether the name counts as empty. With defaults "A|B", an empty
        // third name becomes "3".
        if (TabCaption(s).empty())
            s = std::size_t(i) <= names.size() && !defaults.empty() ? names[std::size_t(i - 1)]
                                                                    : std::to_string(i);
        tabs.push_back(s);
    }
    return tabs;
}

std::u16string RuleName(std::u16string_view text)
{
    std::u16string name;
    for (char16_t c : text) {
        if (c != u'|')
            name += c;
    }
    // The bars are already gone here, so they do not use up any of the limit.
    if (name.size() > std::size_t(NameLimit))
        name.resize(std::size_t(NameLimit));
    return name;
}

bool NameKeyRefused(std::size_t length, char32_t typed)
{
    if (typed == U'|')
        return true;
    return length == std::size_t(NameLimit) && typed > 32;
}

std::string TabCaption(std::string_view name)
{
    const auto first = name.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = name.find_last_not_of(' ');
    return std::string(name.substr(first, last - first + 1));
}

} // namespace report
