#pragma once

#include "platform/com/ClassFactory.h"
#include "platform/com/ControlWindow.h"

namespace vektra {

/// The control's one property page, "General": it holds a single text, "This control
/// has no additional properties", and exchanges nothing.
class VektraPropPage final : public com::Object<com::IPropertyPage>, private com::ModuleObject
{
public:
    com::HRESULT GetTitle(std::string &title) override;
    com::HRESULT CreatePage(QWidget *parent, QWidget **page) override;
};

} // namespace vektra
