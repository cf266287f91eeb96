/*
 * Collects the layers' lists before main, runs each one to record its start values, and replays
 * those in the same order at every reset.
 */
#include "GlobalReset.h"

namespace testenv {

namespace {

std::vector<void (*)(StartValues &)> &lists()
{
    // Built on first use, so registering works in whatever order the files' namespace-scope
    // objects are initialized.
    static std::vector<void (*)(StartValues &)> registered;
    return registered;
}

std::vector<StartValues> &layers()
{
    static std::vector<StartValues> kept;
    return kept;
}

} // namespace

GlobalReset::GlobalReset(void (*list)(StartValues &))
{
    lists().push_back(list);
}

void keepStartValues()
{
    layers().clear();
    for (auto *list : lists()) {
        layers().emplace_back();
        list(layers().back());
    }
}

void resetGlobals()
{
    for (const StartValues &layer : layers())
        layer.restore();
}

} // namespace testenv
