#pragma once

// What every reader's fuzz entry shares: a progress sink that does nothing, and the
// invariants of a read result. A violated invariant stops the run as a finding.

#include "interpret/ElementData.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

class NoProgress : public interpret::ProgressSink
{
public:
    void Init(std::int32_t) override {}
    void Show(std::int32_t) override {}
    void Reset() override {}
};

inline void check(const interpret::ReadResult &r)
{
    if (r.ED.size() != static_cast<std::size_t>(r.ED_Count) + 1 ||
        r.LayerListe.size() != static_cast<std::size_t>(r.LayerCount) + 1)
        __builtin_trap();
    for (std::size_t i = 1; i < r.ED.size(); ++i) {
        const interpret::ElementData &e = r.ED[i];
        if (e.Kind == interpret::KindEmpty)
            continue;
        if (e.LayerIndex < 1 || e.LayerIndex > r.LayerCount || e.ToolIndex < 0 ||
            e.ToolIndex > interpret::MaxColorIndex || e.LineNo < 1 ||
            r.elementOfLine(e.LineNo) == 0)
            __builtin_trap();
        for (double v : {e.X1, e.Y1, e.Z1, e.X2, e.Y2, e.Z2, e.CX, e.CY, e.CZ, e.Radius, e.Angle1,
                         e.Angle2, e.Height, e.Feed}) {
            if (!std::isfinite(v))
                __builtin_trap();
        }
    }
}

} // namespace fuzzsupport
