// The main window's globals: the animation and geometry-pane switches and the display
// settings the windows read.

#include "GlobalReset.h"

#include "mainwindow/ActiveDocument.h"
#include "mainwindow/m_PNG_Resource.h"
#include "mainwindow/m_UI_Settings.h"

namespace {

void mainWindowGlobals(testenv::StartValues &v)
{
    v.keep(mf::AnimationStop);
    v.keep(mf::GeoInfoHidden);
    v.keep(m_UI::SmallIconSuffix);
    v.keep(m_UI::LargeIconSuffix);
    v.keep(m_UI::AccentColor);
    v.keep(m_UI::PagerScrollValue);
    v.keep(m_UI::UIGap);
    v.keep(m_UI::AxisColorX);
    v.keep(m_UI::AxisColorY);
    v.keep(m_UI::AxisColorZ);
    v.keep(m_UI::UIBackColor);
    v.keep(m_UI::SplitterColor);
    v.keep(m_UI::LineWidths);
    v.keep(m_UI::EndDots);
    v.keep(m_PNG_Resource::LibraryMissingReported);
}

const testenv::GlobalReset registered(&mainWindowGlobals);

} // namespace
