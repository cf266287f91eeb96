#pragma once

#include "VktScene.h"
#include "VktStock.h"
#include "VktTools.h"

#include <cstdint>
#include <functional>

namespace vkt {

struct VktControlState;

/// Time limit of one calculation step: `deadline` in milliseconds of the control's clock.
/// Only elements that end later than `resume` seconds after the window start count
/// against it: the elements the previous step already cut are passed over quickly, and
/// a step whose deadline is past at once still gets one new element done.
struct CutBudget
{
    bool active = false;
    std::uint32_t deadline = 0;
    double resume = 0;
};

/// Hooks a layer cut calls between two elements. `pump` lets the message loop run and
/// answers whether the cut may go on (false when what it walks changed meanwhile);
/// `interrupted` answers whether the user asked to stop (the Esc key held).
struct CutHooks
{
    std::function<std::uint32_t()> clock;
    std::function<bool()> pump;
    std::function<bool()> interrupted;
};

/// Cuts the parts of a layer's elements inside the time window t0..t1 (seconds, relative
/// to the layer's start) from the stock with the current tool's cutting profile; tool
/// changes inside the window switch the tool. Returns the summed durations of the
/// elements handled, or the layer's total duration when all were. `aborted` is set when
/// `pump` said stop; the caller then must not touch the layer or the model any more.
double cutLayer(const VktLayer &layer, VktStockModel &model, double t0, double t1, VktTools &tools,
                CutBudget budget, bool colorize, std::int16_t method, const CutHooks &hooks,
                bool &aborted);

/// Restarts the stock model after a change of the scene, the tools, the box or the
/// model's settings: the calculation time goes back to 0. The grid itself is only built
/// while the model is shown (`ShowModel` or `ShowModelInteractive`); otherwise it is
/// dropped and built by the first calculation step that needs it.
void rebuildStockModel(VktControlState &s);

/// One time-bounded step of the stock calculation towards the animation time, raising
/// OnCalculation and OnFinished. Lets the message loop run after every element and stops
/// at once when a host call meanwhile changed the scene or the model, or destroyed the
/// control. A step started while one runs returns at once.
void runCalculationStep(VktControlState &s);

} // namespace vkt
