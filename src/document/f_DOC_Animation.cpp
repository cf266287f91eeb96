// The animation of a document's program: the backplot is painted in the before colour and
// its elements get their own colours back one by one in line order, the pointer, the
// geometry pane and (as set) the caret following.
#include "f_DOC.h"

#include "core/ErrorTrap.h"
#include "core/ProgramOptions.h"
#include "core/m_Registry.h"
#include "core/m_Strings.h"
#include "core/m_UI_Settings.h"
#include "core/m_VBExtensions.h"
#include "platform/editor/CmaxCtl.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

/// A switch of the animation settings: on only when its number is -1.
bool switchOn(const char *key)
{
    return m_Strings::Val(m_Registry::INIGet("Animation", key)) == -1;
}

/// A colour read as a number; one outside the 32 bits of a colour is black.
std::uint32_t colourNumber(double value)
{
    if (!(value >= 0) || value > 4294967295.0)
        return 0;
    return static_cast<std::uint32_t>(value);
}

/// lines / 100 rounded to the nearest whole number, halves to the even one.
std::int32_t highlightInterval(std::int32_t lines)
{
    const std::int32_t q = lines / 100;
    const std::int32_t r = lines % 100;
    return (r > 50 || (r == 50 && q % 2 == 1)) ? q + 1 : q;
}

} // namespace

void f_DOC::Animation()
{
    PumpGuard guard(*this);
    QPointer<f_DOC> self(this);
    const std::uint64_t generation = readGeneration;
    // The message loop runs inside the steps below: the list may be replaced or the
    // window closed there, and the loop must neither go on nor read past the list.
    const auto ended = [&] { return !self || closing || generation != readGeneration; };

    bool Since = false;
    bool Return = false;
    trap::Quietly([&] {
        const double speed = m_Strings::Val(m_Registry::INIGet("Animation", "Speed"));
        mf::AnimationDelay = static_cast<float>(std::abs(10.0 - speed) / 10.0);
        Since = switchOn("Since");
        Return = switchOn("Return");
        AnimationSynchron = switchOn("Synchron");
    });

    std::int32_t S = 0;
    std::int32_t LC = 1;
    trap::Quietly([&] {
        S = editor->GetSel(false).StartLineNo;
        LC = editor->LineCount();
    });
    const std::int32_t First = Since ? 1 : S + 1;
    const std::int32_t Last = LC - 1;
    // No line up to the second-to-last one carrying an element: nothing is animated.
    std::int32_t k0 = ED_Count + 1;
    for (std::int32_t i = First; i <= Last; ++i) {
        if (IDExists(i)) {
            k0 = elementOfLine(i);
            break;
        }
    }
    const std::int32_t Interval = highlightInterval(LC);
    std::uint32_t Before = 0xC0C0C0;
    trap::Quietly([&] {
        Before = colourNumber(
            m_Strings::Val(m_Registry::INIGetDefault("Graphics", "AnimationBefore", "12632256")));
    });

    trap::Quietly([&] { view.SetColor(0, 0, LC + 1, Before); });
    trap::Quietly([&] { view.Refresh(); });

    std::int32_t count = 0;
    for (std::int32_t k = k0; validSlot(k); ++k) {
        if (closing || mf::AnimationStop)
            break;
        const interpret::ElementData &e = ED[static_cast<std::size_t>(k)];
        if (!visible(e) || e.LineNo >= LC)
            continue;
        const std::int32_t lineNo = e.LineNo;
        if (mf::AnimationDelay == 0) {
            trap::Quietly([&] { NachZeichnen(k); });
            if (++count == Interval) {
                count = 0;
                trap::Quietly(
                    [&] { Animation_SelectSingle(lineNo, AnimationSynchron, "Animation1"); });
            }
        } else {
            trap::Quietly([&] { NachZeichnen(k); });
            trap::Quietly([&] { Animation_SelectSingle(lineNo, true, "Animation2"); });
            if (ended())
                break;
            trap::Quietly([&] { m_VBExtensions::delay(mf::AnimationDelay / 2); });
        }
        if (ended())
            break;
    }
    if (!self)
        return;

    trap::Quietly([&] { view.Refresh(); });
    trap::Quietly([&] {
        if (Return && S < editor->LineCount())
            editor->ExecuteCmd(platform::cmaxcmd::GotoLine, S);
    });
}

void f_DOC::Animation_SelectSingle(std::int32_t ID, bool Synchron, const std::string &)
{
    constexpr const char *where = "f_DOC.Animation_SelectSingle";
    PumpGuard guard(*this);
    const std::uint64_t generation = readGeneration;
    const std::int32_t E = elementOfLine(ID);
    if (E == lastAnimated)
        return;
    if (E == 0) {
        trap::Step(where, [&] { view.Remove(0, 0, 0); });
        trap::Step(where, [&] { view.setShowPointer(false); });
        trap::Step(where, [&] { view.RefreshLayer(0); });
        trap::Step(where, [&] { GeoInfo_Show(0); });
        return;
    }
    trap::Step(where, [&] { addHighlightCopy(E, static_cast<float>(m_UI::LineWidths[0])); });
    lastAnimated = E;
    trap::Step(where, [&] { SetBackplotPointer(E); });
    trap::Step(where, [&] { view.RefreshLayer(0); });
    if (Synchron) {
        CaretFromView = true;
        trap::Step(where, [&] { editor->ExecuteCmd(platform::cmaxcmd::GotoLine, ID - 1); });
        CaretFromView = false;
    }
    if (generation == readGeneration)
        trap::Step(where, [&] { GeoInfo_Show(E); });
}
