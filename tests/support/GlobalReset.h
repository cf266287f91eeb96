#pragma once

#include <functional>
#include <utility>
#include <vector>

/// The program's globals as a fresh start of the test program has them, put back before
/// every test: a test then sees the same state whether it runs alone (as CTest runs it) or
/// after others in one run of its program. Each layer's globals are listed in a file of
/// their own (GlobalReset_<layer>.cpp), linked into exactly the programs that link that
/// layer; a new global of a layer is one line there.
namespace testenv {

/// The start values of one layer's globals and the steps that put them back.
class StartValues
{
public:
    /// Remembers the global's value now and assigns it back at every reset.
    template <class T> void keep(T &global)
    {
        steps.push_back([&global, start = global] { global = start; });
    }
    /// A reset that is no plain value (a hook to take out, a service to uninstall).
    void also(std::function<void()> step) { steps.push_back(std::move(step)); }

    void restore() const
    {
        for (const auto &step : steps)
            step();
    }

private:
    std::vector<std::function<void()>> steps;
};

/// Registers a layer's list; a namespace-scope object of a reset file does this before
/// main runs. The list is read when the test main takes the start values.
struct GlobalReset
{
    explicit GlobalReset(void (*list)(StartValues &));
};

/// Takes the start values of every registered layer. Called once by the test main, after
/// the application object is made and before the first test.
void keepStartValues();

/// Puts every registered global back to its start value. Called by the test main before
/// every test.
void resetGlobals();

} // namespace testenv
