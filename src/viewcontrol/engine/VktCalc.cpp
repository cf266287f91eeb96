/*
 * Removes material from the stock model along the scene's moves, up to animationTime, under a time
 * budget. runCalculationStep rebuilds the stock if needed, then sends a time window through layers
 * 0 to 2; cutLayer walks a layer's elements and cutElement cuts the part of each inside the
 * window. calcTime keeps how far the cutting has come, so the next step resumes there. Event
 * handlers and the pump can change or destroy the state, so the step checks for that before going
 * on.
 */
#include "VktCalc.h"

#include "VktColor.h"
#include "VktControlState.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace vkt {

namespace {

Vec3 along(Vec3 a, Vec3 b, double f)
{
    return a + (b - a) * f;
}

// Cuts one element inside the window t0..t1 and returns its duration.
double cutElement(const VktLayer &layer, const VktLayer::Element &e, VktStockModel &model,
                  double t0, double t1, VktTools &tools, bool colorize, std::int16_t method)
{
    // t0 and t1 count from the element's start, so d = 4 with a window of 1 to 3 cuts from a
    // quarter to three quarters of the line. An element of no duration is cut whole or skipped, so
    // the divisions below never meet zero.
    const double d = e.duration;
    switch (e.kind()) {
    case ElementKind::Move:
    case ElementKind::Marker: {
        const Vec3 a = layer.moveStart(e);
        const Vec3 b = layer.moveEnd(e);
        if (t0 <= 0 && t1 >= d) {
            model.cutSegment(tools.cuttingProfile(), a, b, colorize, true, method);
            tools.position = b;
        } else if (!(t0 >= d || t1 <= 0)) {
            const Vec3 p = t0 > 0 ? along(a, b, t0 / d) : a;
            const Vec3 q = t1 < d ? along(a, b, t1 / d) : b;
            model.cutSegment(tools.cuttingProfile(), p, q, colorize, true, method);
            tools.position = q;
        }
        return d;
    }
    case ElementKind::Arc: {
        const Vec3 *pts = layer.arcPoints(e);
        const std::uint32_t n = layer.arc(e).count;
        if (n < 2)
            return d;
        if (t0 <= 0 && t1 >= d) {
            for (std::uint32_t i = 1; i < n; ++i)
                model.cutSegment(tools.cuttingProfile(), pts[i - 1], pts[i], colorize, true,
                                 method);
            tools.position = pts[n - 1];
        } else if (!(t0 >= d || t1 <= 0)) {
            // The chords share the time evenly, and each shift makes the window relative to the
            // next one. With d = 3 and 4 points, a window of 0.5 to 2.25 cuts half of chord 1, all
            // of chord 2 and a quarter of chord 3.
            const double cd = d / double(n - 1);
            for (std::uint32_t i = 1; i < n; ++i) {
                if (t0 <= 0 && t1 >= cd) {
                    model.cutSegment(tools.cuttingProfile(), pts[i - 1], pts[i], colorize, true,
                                     method);
                } else if (t0 < cd && t1 > 0) {
                    const Vec3 p = t0 > 0 ? along(pts[i - 1], pts[i], t0 / cd) : pts[i - 1];
                    const Vec3 q = t1 < cd ? along(pts[i - 1], pts[i], t1 / cd) : pts[i];
                    model.cutSegment(tools.cuttingProfile(), p, q, colorize, true, method);
                    tools.position = q;
                }
                t0 -= cd;
                t1 -= cd;
            }
        }
        return d;
    }
    case ElementKind::ToolChange:
        // The margin keeps rounding left by the repeated subtractions from missing a change at the
        // window's edge.
        if (t0 <= 0.001 && t1 >= -0.001)
            tools.setCurrentTool(layer.tool(e));
        return 0;
    case ElementKind::Text:
        return 0;
    }
    return 0;
}

void buildStock(VktControlState &s)
{
    const Box box = s.modelBox.isAllZero() ? s.scene.computeSceneBox() : s.modelBox;
    // Memory cap: a grid of more than 512 MiB takes a coarser cell that gives about a
    // quarter of the nodes the cap would allow.
    const double area = std::fabs(box.max.x - box.min.x) * std::fabs(box.max.z - box.min.z);
    const double precision = s.props.Precision;
    const double cells = std::floor(area / (precision * precision));
    // At 1000 x 1000 and precision 0.1 the 100 million cells exceed the cap, and Precision becomes
    // about 0.77, giving some 1.7 million. Testing area > 0 keeps Precision from being set to 0.
    if (!(76.0 * cells <= 536870912.0) && area > 0) {
        const double wholeNodes = double(510027366 / 76);
        s.props.Precision = static_cast<float>(2.0 * std::sqrt(area / wholeNodes));
    }
    s.stock.build(box.min, box.max, s.props.Precision, TranslateColor(s.props.ModelColor), true);
    s.calcTime = 0;
    s.tools.setPrecision(s.props.Precision);
    s.stockStale = false;
    ++s.stockVersion;
}

bool modelShown(const VktControlState &s)
{
    return s.props.ShowModel || s.props.ShowModelInteractive;
}

} // namespace

double cutLayer(const VktLayer &layer, VktStockModel &model, double t0, double t1, VktTools &tools,
                CutBudget budget, bool colorize, std::int16_t method, const CutHooks &hooks,
                bool &aborted)
{
    aborted = false;
    double sum = 0;
    for (std::uint32_t i = layer.head(); i != VktLayer::npos;) {
        const VktLayer::Element &e = layer.element(i);
        const double d = cutElement(layer, e, model, t0, t1, tools, colorize, method);
        // The clock counts only once an element ends past the point already reached, t0 + resume,
        // so even a tiny budget moves the calculation forward.
        sum += d;
        // The signed difference keeps the comparison right across a wrap of the clock.
        if (budget.active && d > t0 + budget.resume + 1e-9 && hooks.clock &&
            static_cast<std::int32_t>(hooks.clock() - budget.deadline) >= 0)
            return sum;
        if (hooks.interrupted && hooks.interrupted())
            return sum;
        const std::uint32_t next = e.next;
        if (hooks.pump && !hooks.pump()) {
            aborted = true;
            return sum;
        }
        // An element appended meanwhile hangs behind what was the last one.
        i = next != VktLayer::npos ? next : layer.element(i).next;
        t0 -= d;
        t1 -= d;
    }
    return layer.duration();
}

void rebuildStockModel(VktControlState &s)
{
    s.calcTime = 0;
    // A changed version makes a calculation that is waiting in its pump give up.
    ++s.stockVersion;
    if (modelShown(s)) {
        buildStock(s);
    } else {
        s.stock.clear();
        s.stockStale = true;
        s.tools.setPrecision(s.props.Precision);
    }
}

void runCalculationStep(VktControlState &s)
{
    // The pump can lead back here while a step is running; `calculating` turns such a nested call
    // away.
    if (s.mouseButtonDown || s.calculating)
        return;
    std::int32_t &interval = s.props.CalcTimerInterval;
    if (interval == 0 || interval > 2000)
        interval = 2000;

    const Box box = s.scene.computeSceneBox();
    // Cut material cannot be put back, so an animationTime earlier than calcTime needs a fresh
    // stock.
    if (s.stockStale || (s.modelBox.isAllZero() && !s.stock.covers(box.min, box.max)) ||
        s.calcTime > s.animationTime)
        buildStock(s);
    if (s.calcTime >= s.animationTime)
        return;

    // Taken after buildStock, which raises stockVersion itself. `alive` is tested first, so that
    // `s` is not touched once it is gone.
    const std::weak_ptr<char> alive = s.life;
    const std::uint64_t generation = s.scene.generation();
    const std::uint64_t version = s.stockVersion;
    auto unchanged = [&s, &alive, generation, version] {
        return !alive.expired() && s.scene.generation() == generation && s.stockVersion == version;
    };

    if (!s.props.Animation && s.calcTime == 0 && s.events) {
        s.events->OnCalculation(0.0f);
        if (!unchanged())
            return;
    }

    // The step starts slightly before calcTime, and the budget gets the same amount to add back:
    // at calcTime 5, t0 is 4.99 and an element from 0 to 5 does not yet consult the clock.
    const double overlap = double(0.01f);
    double t0 = s.calcTime - overlap;
    double t1 = s.animationTime;
    CutHooks hooks;
    hooks.clock = [&s] { return s.now(); };
    hooks.interrupted = [&s] { return s.escapeHeld; };
    hooks.pump = [&s, &unchanged] {
        if (s.pump)
            s.pump();
        return unchanged();
    };
    const CutBudget budget{true, s.now() + static_cast<std::uint32_t>(interval), overlap};

    s.calculating = true;
    double sum = 0;
    for (int layer = 0; layer <= 2; ++layer) {
        bool aborted = false;
        const double c = cutLayer(s.scene.layer(layer), s.stock, t0, t1, s.tools, budget,
                                  s.props.ModelColorize, s.props.CalcMethod, hooks, aborted);
        if (aborted) {
            if (!alive.expired())
                s.calculating = false;
            return;
        }
        sum += c;
        // Layers follow one another in time: after a first layer of 10, a window of 12 to 20
        // becomes 2 to 10.
        t0 -= c;
        t1 -= c;
        if (c == s.animationTime && s.events) {
            s.events->OnFinished();
            if (!unchanged()) {
                if (!alive.expired())
                    s.calculating = false;
                return;
            }
        }
    }
    s.calculating = false;
    // A full walk counts elements beyond the window too, hence the cap: a sum of 60 with an
    // animationTime of 20 gives 20, reported as 33.3 percent of a totalDuration of 60.
    s.calcTime = std::min(sum, s.animationTime);
    if (!s.props.Animation && s.events && s.totalDuration > 0)
        s.events->OnCalculation(static_cast<float>(s.calcTime / s.totalDuration * 100.0));
}

} // namespace vkt
