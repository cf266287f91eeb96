// The main window's own globals: the one report of a missing icon bundle.

#include "GlobalReset.h"

#include "mainwindow/m_PNG_Resource.h"

namespace {

void mainWindowGlobals(testenv::StartValues &v)
{
    v.keep(m_PNG_Resource::LibraryMissingReported);
}

const testenv::GlobalReset registered(&mainWindowGlobals);

} // namespace
