#pragma once

#include "viewcontrol/engine/VktControl.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/ControlWindow.h"
#include "platform/com/Dispatch.h"
#include "platform/com/PropertyBag.h"
#include "vktcontract/VektraEvents.h"
#include "vktcontract/VektraInterface.h"

#include <memory>

namespace vektra {

class VektraFont;

/// The view control as a component object (class Vektra6): the dispatch interface
/// _DVektra over the engine VktControl, the event interface _DVektraEvents through one
/// connection point, persistence through a property bag, the window for the host and
/// the property page.
///
/// Every member of the table (VektraMembers.def) goes to the engine member of the same
/// name, which applies the layer, tool, axis and busy rules; only the set of a read-only
/// property fails (CTL_E_SETNOTSUPPORTED). A property's kind in the table says where its
/// value is kept and whether a set marks the state modified (the properties numbered 26
/// to 51 and 59 to 63 and the stock properties do; the plain properties 1 to 25 and
/// Locked do not).
class VektraCtrl final
    : public com::Object<com::IDispatch, com::IConnectionPointContainer, com::IPersistPropertyBag,
                         com::IControlWindow, com::IPropertyPages>,
      private VektraInterface,
      private com::ModuleObject
{
public:
    VektraCtrl();
    ~VektraCtrl() override;

    // IDispatch
    com::HRESULT GetIDsOfNames(std::string_view name, com::DISPID &id) override;
    com::HRESULT Invoke(com::DISPID id, std::uint16_t flags, std::span<const com::Variant> args,
                        com::Variant *result) override;
    // IConnectionPointContainer
    com::HRESULT FindConnectionPoint(const com::Guid &eventIid,
                                     com::IConnectionPoint **out) override;
    // IPersistPropertyBag
    com::HRESULT GetClassID(com::Guid &clsid) override;
    com::HRESULT InitNew() override;
    com::HRESULT Load(com::IPropertyBag *bag) override;
    com::HRESULT Save(com::IPropertyBag *bag, bool clearDirty, bool saveAll) override;
    com::HRESULT IsDirty() override;
    // IControlWindow
    com::HRESULT CreateControlWindow(QWidget *parent, QWidget **window) override;
    com::HRESULT DestroyControlWindow() override;
    // IPropertyPages
    com::HRESULT GetPages(std::vector<com::Guid> &pages) override;

    /// The engine (tests of the component reach through it for what the contract does
    /// not show).
    vkt::VktControl &engine() { return control; }
    /// The receiver the engine raises its events on (tests raise events through it).
    vkt::VktEvents &engineEvents();
    /// The version stamp found by the last load (0x50000 for a state this control saved).
    std::int32_t loadedVersion() const { return loaded; }

protected:
    void *queryOther(const com::Guid &iid) override;

private:
    friend class VektraFont;
    class EventRelay;

    void modified() { dirty = true; }

    // _DVektra, typed (VektraInterface): every method is the engine's of the same name,
    // which applies the layer, tool, axis and busy rules itself.
#define VKT_CTRL_METHOD(Name, Id, Result, Params, Args)                                            \
    Result Name Params override                                                                    \
    {                                                                                              \
        return control.Name Args;                                                                  \
    }
    VKT_METHODS(VKT_CTRL_METHOD)
#undef VKT_CTRL_METHOD

#define VKT_CTRL_RW(Name, Id, Type, Default, Kind)                                                 \
    Type Name() override;                                                                          \
    void set##Name(In<Type> value) override;
// The engine's values are wider where the contract's are not (the window id is 32 bits
// wide in the contract; X11 window ids fit).
#define VKT_CTRL_RO(Name, Id, Type)                                                                \
    Type Name() override                                                                           \
    {                                                                                              \
        return static_cast<Type>(control.Name());                                                  \
    }
    VKT_PROPERTIES(VKT_CTRL_RW, VKT_CTRL_RO)
#undef VKT_CTRL_RW
#undef VKT_CTRL_RO
    com::ComPtr<com::IDispatch> Font() override;
    void setFont(const com::ComPtr<com::IDispatch> &value) override;

    // Persistence (VektraPersist.cpp).
    void exchangeDefaults();
    void loadFrom(com::IPropertyBag &bag);
    com::HRESULT saveTo(com::IPropertyBag &bag);

    vkt::VktControl control;
    std::unique_ptr<EventRelay> relay;
    com::ComPtr<com::ConnectionPoint> eventPoint;
    VektraEventSource events;
    com::ComPtr<VektraFont> fontObject;
    bool dirty = false;
    std::int32_t loaded = 0;
    std::int32_t extentX = 2540; ///< HIMETRIC, kept for the container
    std::int32_t extentY = 2540;
    QFont initialFont; ///< the font a reset and a state without a font give
};

} // namespace vektra
