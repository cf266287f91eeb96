#pragma once

#include "VktControl.h"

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
/// Rules the dispatch adds to the engine's: a layer outside -1..2, a tool outside
/// 0..127 or an axis outside 0..2 makes a call do nothing, and so does a guarded call
/// while IsBusy is true; only the set of a read-only property fails
/// (CTL_E_SETNOTSUPPORTED). Sets of the properties numbered 26 to 51 and 59 to 63 and of
/// the stock properties set the modified flag; the plain properties 1 to 25 and Locked
/// do not.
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
    com::HRESULT FindConnectionPoint(const com::Guid &eventIid, com::IConnectionPoint **out) override;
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
    bool busy() const { return control.IsBusy(); }

    // _DVektra, typed (VektraInterface)
    void SetView(std::int32_t view) override;
    void SetZoom(std::int32_t zoom) override;
    void AddMove(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                 double x1, double y1, double z1, double x2, double y2, double z2,
                 std::int32_t speed) override;
    void AddArc(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style, double x,
                double y, double z, std::int32_t plane, double radius, double angle1, double angle2,
                bool cw, double height, std::int32_t speed) override;
    void AddMoveEx(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                   float Width, double x1, double y1, double z1, double x2, double y2, double z2,
                   std::int32_t speed) override;
    void AddArcEx(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                  float Width, double x, double y, double z, std::int32_t plane, double radius,
                  double angle1, double angle2, bool cw, double height, std::int32_t speed) override;
    void AddText(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                 std::int32_t align, double x, double y, double z, const std::string &text) override;
    void SetColor(std::int32_t layer, std::int32_t id1, std::int32_t id2, std::uint32_t Color) override;
    void SetStyle(std::int32_t layer, std::int32_t id1, std::int32_t id2, std::int32_t Style) override;
    void GetBounds(double &x1, double &y1, double &z1, double &x2, double &y2, double &z2) override;
    void Remove(std::int32_t layer, std::int32_t id1, std::int32_t id2) override;
    void Clear(std::int32_t layer) override;
    void SetPointer(double x, double y, double z) override;
    void SetColorStyle(std::int32_t layer, std::int32_t id1, std::int32_t id2, std::uint32_t Color,
                       std::int32_t Style) override;
    void ClearAll() override;
    void RefreshLayer(std::int32_t layer) override;
    void ClearAllTools() override;
    void ClearTool(std::int16_t tool) override;
    void DefineToolLinear(std::int16_t tool, bool cutting, double z1, double r1, double z2, double r2,
                          std::uint32_t Color) override;
    void DefineToolArc(std::int16_t tool, bool cutting, double zc, double rc, double radius,
                       double angle1, double angle2, std::uint32_t Color) override;
    void LoadPointer(const std::string &strFilename) override;
    void SetModelSize(double x1, double y1, double z1, double x2, double y2, double z2) override;
    void AddToolchange(std::int32_t layer, std::int16_t tool) override;
    void DrawRandom() override;
    void SetAxes(const com::Variant &Axes) override;
    void SetAxesArr(const com::Variant &AxesArr) override;
    void SetAxesInt(const com::Variant &Axes) override;
    void GetCanvas(double &x1, double &y1, double &x2, double &y2) override;
    void SetCanvas(double x1, double y1, double x2, double y2) override;
    void SetAxis(std::int32_t Axis, std::uint32_t Color, std::int32_t Style, float Width,
                 float Extension) override;
    void SetZoomRect(std::uint32_t Color, std::int32_t Style, float Width) override;
    std::int32_t GetCount(std::int32_t layer) override;
    void AddMarker(std::int32_t layer, std::int32_t id, std::uint32_t Color, float Width, double x,
                   double y, double z, std::int32_t speed) override;
    bool SaveAsBitmap(const std::string &FileName) override;
    void Render() override;
    void Refresh() override;

#define VKT_CTRL_RW(Name, Type, Default)                                                       \
    Type Name() override;                                                                      \
    void set##Name(In<Type> value) override;
#define VKT_CTRL_RO(Name, Type) Type Name() override;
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
