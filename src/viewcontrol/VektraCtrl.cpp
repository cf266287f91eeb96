/*
 * Turns a host's calls into calls on the engine member control, and the engine's events into
 * events for the host. A call enters through Invoke, which passes this object to invokeVektra; the
 * typed methods check layer, tool or axis numbers and the busy state where that matters, then
 * forward to the engine. Events run the other way: the engine raises them on an EventRelay, which
 * passes them to the event source bound to the connection point. The dirty flag, the kept extent
 * and the initial font are shared with the persistence code. The constructor connects the engine
 * to the relay and the destructor cuts that link before any member goes away.
 */
#include "VektraCtrl.h"

#include "VektraFont.h"

#include "vktcontract/VektraMembers.h"

#include <QWidget>

namespace vektra {

namespace {

// Layer numbers run from -1 to 2, both ends included, so -2 and 3 are refused. A -1 is a legal
// argument here and goes on to the engine unchanged.
bool validLayer(std::int32_t layer)
{
    return layer >= -1 && layer <= 2;
}

// Tools are 16-bit numbers compared as signed: 128 and -1 alike are no tool.
bool validTool(std::int16_t tool)
{
    // The signed type makes both ends of the test necessary: 128 fails the upper bound and -1 the
    // lower one.
    return tool >= 0 && tool <= 127;
}

// Only 0, 1 and 2 pass; SetAxis relies on this to drop other numbers before they reach the engine.
bool validAxis(std::int32_t axis)
{
    return axis >= 0 && axis <= 2;
}

} // namespace

/// Hands the engine's events to the connection point in the event interface's types.
class VektraCtrl::EventRelay final : public vkt::VktEvents
{
public:
    // Keeps a reference to the source, not a copy, so the source has to exist for as long as the
    // engine can raise events on this relay.
    explicit EventRelay(VektraEventSource &source) : source(source) {}

    void OnRender() override { source.OnRender(); }
    void OnMode(std::int32_t mode) override { source.OnMode(mode); }
    void OnDebugTrace(const std::string &text) override { source.OnDebugTrace(text); }
    void OnSelect(std::int32_t id) override { source.OnSelect(id); }
    void OnAnimation(float percent) override { source.OnAnimation(percent); }
    void OnCalculation(float percent) override { source.OnCalculation(percent); }
    void OnVKTMouseMove(std::int16_t button, std::int16_t shift, double x, double y) override
    {
        source.OnVKTMouseMove(button, shift, x, y);
    }
    void OnVKTDragOver(std::int16_t keyState, double x, double y) override
    {
        source.OnVKTDragOver(keyState, x, y);
    }
    void OnVKTDragDrop(const std::string &text, double x, double y) override
    {
        source.OnVKTDragDrop(text, x, y);
    }
    void ToolPosition(double x, double y, double z) override { source.ToolPosition(x, y, z); }
    void OnMouseLeave() override { source.OnMouseLeave(); }
    void OnFinished() override { source.OnFinished(); }
    void Click() override { source.Click(); }
    void DblClick() override { source.DblClick(); }
    // The key code goes both ways: the engine passes it by reference, and the value the source
    // returns is written back, so the engine goes on with what came back and not with what it
    // sent. KeyPress and KeyUp work the same way.
    void KeyDown(std::int16_t &keyCode, std::int16_t shift) override
    {
        keyCode = source.KeyDown(keyCode, shift);
    }
    void KeyPress(std::int16_t &keyAscii) override { keyAscii = source.KeyPress(keyAscii); }
    void KeyUp(std::int16_t &keyCode, std::int16_t shift) override
    {
        keyCode = source.KeyUp(keyCode, shift);
    }
    // The three mouse button and move events carry whole 32-bit coordinates, while OnVKTMouseMove
    // and the drag events carry doubles; the relay converts neither kind into the other.
    void MouseDown(std::int16_t button, std::int16_t shift, std::int32_t x, std::int32_t y) override
    {
        source.MouseDown(button, shift, x, y);
    }
    void MouseMove(std::int16_t button, std::int16_t shift, std::int32_t x, std::int32_t y) override
    {
        source.MouseMove(button, shift, x, y);
    }
    void MouseUp(std::int16_t button, std::int16_t shift, std::int32_t x, std::int32_t y) override
    {
        source.MouseUp(button, shift, x, y);
    }

private:
    // Not owned: it refers to the events member of the control that made this relay.
    VektraEventSource &source;
};

// Members are built in the order the class declares them, and eventPoint stands before events
// there. That order has to stay, because events is bound to *eventPoint, which must already hold
// an object.
VektraCtrl::VektraCtrl()
    : eventPoint(com::makeObject<com::ConnectionPoint>(IID__DVektraEvents)), events(*eventPoint)
{
    // Made in the body and not in the initializer list: relay is declared before events, so an
    // initializer would run before the source it refers to exists.
    relay = std::make_unique<EventRelay>(events);
    // The engine gets a bare pointer; ownership stays with the relay member, which is why the
    // destructor has to take the pointer back.
    control.setEvents(relay.get());
    // Taken before a host can change the font, so InitNew and a load without a usable font can
    // return to what the engine started with.
    initialFont = control.Font();
}

// Gives out the same receiver the engine uses, so an event raised here takes the full path through
// the relay to the host. The reference is good only while this control lives.
vkt::VktEvents &VektraCtrl::engineEvents()
{
    return *relay;
}

// The cast matters because the class has several interface bases, each at its own address: a void
// pointer must carry the address of the IDispatch part, not that of the whole object. Other
// identities get null.
void *VektraCtrl::queryOther(const com::Guid &iid)
{
    // The dispatch interface is also known by its own identity.
    return iid == IID__DVektra ? static_cast<com::IDispatch *>(this) : nullptr;
}

VektraCtrl::~VektraCtrl()
{
    // This comes first because members are destroyed in reverse order of declaration: events and
    // relay are gone before control is. An event raised by the engine while it shuts down would
    // otherwise go through a dead relay.
    control.setEvents(nullptr);
    // A host may still hold the font object or the connection point: neither may reach
    // back into this object from now on.
    if (fontObject)
        fontObject->detach();
    // The point is reference counted and can outlive this object in a host's hands; emptying it
    // ends its ties to the sinks now and not when that host lets go.
    eventPoint->clear();
}

// --- IDispatch ------------------------------------------------------------------------

com::HRESULT VektraCtrl::GetIDsOfNames(std::string_view name, com::DISPID &id)
{
    // The id is written in both outcomes, so a caller that ignores the result holds DISPID_UNKNOWN
    // and not an old value.
    const MemberInfo *m = findMember(name);
    id = m ? m->id : com::DISPID_UNKNOWN;
    return m ? com::S_OK : com::DISP_E_UNKNOWNNAME;
}

com::HRESULT VektraCtrl::Invoke(com::DISPID id, std::uint16_t flags, std::span<const com::Variant> args,
                                com::Variant *result)
{
    // A handler of an event raised inside the call may release the host's last
    // reference; the object must live until the call returns.
    com::ComPtr<com::IDispatch> keepAlive(this);
    // The return value is computed before keepAlive is destroyed, so if that was the last
    // reference, the object is deleted only after invokeVektra has finished with it.
    return invokeVektra(*this, id, flags, args, result);
}

com::HRESULT VektraCtrl::FindConnectionPoint(const com::Guid &eventIid, com::IConnectionPoint **out)
{
    // Out is cleared before the identity is checked, so a caller asking for a different event
    // interface gets E_NOINTERFACE together with a null pointer.
    if (!out)
        return com::E_POINTER;
    *out = nullptr;
    if (eventIid != IID__DVektraEvents)
        return com::E_NOINTERFACE;
    // The caller receives a reference of its own and has to release it; the eventPoint member
    // keeps the one it holds.
    eventPoint->AddRef();
    *out = eventPoint.get();
    return com::S_OK;
}

// --- IControlWindow, IPropertyPages ------------------------------------------

com::HRESULT VektraCtrl::CreateControlWindow(QWidget *parent, QWidget **window)
{
    // Makes the window, or returns the one the engine already has, and restores the kept size on a
    // new one. The out pointer is also written on failure, as null along with E_FAIL.
    if (!window)
        return com::E_POINTER;
    // Has to be read before createWindow, after which a window exists in either case and a new one
    // could not be told from an old one.
    const bool fresh = control.window() == nullptr;
    QWidget *w = control.createWindow(parent);
    // A window that was already there keeps the size the host gave it, and an extent of zero or
    // below leaves the size a new one came with. For example, an extent of 5080 by 2540 gives 192
    // by 96 pixels. The LL factor makes the product 64 bits wide, so a large extent cannot
    // overflow before the division.
    if (w && fresh && extentX > 0 && extentY > 0) {
        // The extent is kept in HIMETRIC (1/100 mm); a pixel is 1/96 inch.
        w->resize(static_cast<int>(extentX * 96LL / 2540), static_cast<int>(extentY * 96LL / 2540));
    }
    *window = w;
    return w ? com::S_OK : com::E_FAIL;
}

com::HRESULT VektraCtrl::DestroyControlWindow()
{
    // The size is read while the window still exists, so the next CreateControlWindow or a later
    // save can use it: 192 pixels are kept as 5080. Without a window the earlier extent stays, and
    // the call still succeeds.
    if (QWidget *w = control.window()) {
        extentX = static_cast<std::int32_t>(w->width() * 2540LL / 96);
        extentY = static_cast<std::int32_t>(w->height() * 2540LL / 96);
    }
    control.destroyWindow();
    return com::S_OK;
}

com::HRESULT VektraCtrl::GetPages(std::vector<com::Guid> &pages)
{
    // Replaces whatever the caller's vector held; the control offers this one page.
    pages = {CLSID_VektraPropPage};
    return com::S_OK;
}

// --- methods --------------------------------------------------------------------------

void VektraCtrl::SetView(std::int32_t view)
{
    // Neither the number nor the busy state is checked here, so the engine has to cope with any
    // value. The same goes for SetZoom.
    control.SetView(view);
}

void VektraCtrl::SetZoom(std::int32_t zoom)
{
    control.SetZoom(zoom);
}

void VektraCtrl::AddMove(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                         double x1, double y1, double z1, double x2, double y2, double z2,
                         std::int32_t speed)
{
    // A refused call is dropped without a trace: the method returns nothing, so a host that needs
    // to know whether the move was taken has to look at IsBusy first. With layer 3 nothing is
    // added; with layer -1 the call goes through. The other Add methods follow the same pattern.
    if (busy() || !validLayer(layer))
        return;
    control.AddMove(layer, id, Color, Style, x1, y1, z1, x2, y2, z2, speed);
}

void VektraCtrl::AddArc(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                        double x, double y, double z, std::int32_t plane, double radius, double angle1,
                        double angle2, bool cw, double height, std::int32_t speed)
{
    if (busy() || !validLayer(layer))
        return;
    control.AddArc(layer, id, Color, Style, x, y, z, plane, radius, angle1, angle2, cw, height, speed);
}

void VektraCtrl::AddMoveEx(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                           float Width, double x1, double y1, double z1, double x2, double y2,
                           double z2, std::int32_t speed)
{
    // The same guard as AddMove; the one difference is the line width, which is handed on to the
    // engine with the rest.
    if (busy() || !validLayer(layer))
        return;
    control.AddMoveEx(layer, id, Color, Style, Width, x1, y1, z1, x2, y2, z2, speed);
}

void VektraCtrl::AddArcEx(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                          float Width, double x, double y, double z, std::int32_t plane, double radius,
                          double angle1, double angle2, bool cw, double height, std::int32_t speed)
{
    if (busy() || !validLayer(layer))
        return;
    control.AddArcEx(layer, id, Color, Style, Width, x, y, z, plane, radius, angle1, angle2, cw,
                     height, speed);
}

void VektraCtrl::AddText(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                         std::int32_t align, double x, double y, double z, const std::string &text)
{
    // The text is passed on as it came, an empty one included; only the busy state and the layer
    // decide whether it is added.
    if (busy() || !validLayer(layer))
        return;
    control.AddText(layer, id, Color, Style, align, x, y, z, text);
}

void VektraCtrl::SetColor(std::int32_t layer, std::int32_t id1, std::int32_t id2, std::uint32_t Color)
{
    // No busy test here, unlike the Add methods: recolouring goes through during a calculation as
    // well. The two ids are passed on in the given order, without a check that id1 is the smaller.
    // SetStyle and SetColorStyle do the same.
    if (validLayer(layer))
        control.SetColor(layer, id1, id2, Color);
}

void VektraCtrl::SetStyle(std::int32_t layer, std::int32_t id1, std::int32_t id2, std::int32_t Style)
{
    if (validLayer(layer))
        control.SetStyle(layer, id1, id2, Style);
}

void VektraCtrl::GetBounds(double &x1, double &y1, double &z1, double &x2, double &y2, double &z2)
{
    control.GetBounds(x1, y1, z1, x2, y2, z2);
}

void VektraCtrl::Remove(std::int32_t layer, std::int32_t id1, std::int32_t id2)
{
    // Taking elements away is guarded like adding them, so the content does not change through
    // this call while the engine is busy.
    if (busy() || !validLayer(layer))
        return;
    control.Remove(layer, id1, id2);
}

void VektraCtrl::Clear(std::int32_t layer)
{
    if (busy() || !validLayer(layer))
        return;
    control.Clear(layer);
}

void VektraCtrl::SetPointer(double x, double y, double z)
{
    control.SetPointer(x, y, z);
}

void VektraCtrl::SetColorStyle(std::int32_t layer, std::int32_t id1, std::int32_t id2,
                               std::uint32_t Color, std::int32_t Style)
{
    if (validLayer(layer))
        control.SetColorStyle(layer, id1, id2, Color, Style);
}

void VektraCtrl::ClearAll()
{
    // Has no layer to check, so the busy state alone decides.
    if (!busy())
        control.ClearAll();
}

void VektraCtrl::RefreshLayer(std::int32_t layer)
{
    // Allowed while busy, unlike Clear, which has the same argument.
    if (validLayer(layer))
        control.RefreshLayer(layer);
}

void VektraCtrl::ClearAllTools()
{
    if (!busy())
        control.ClearAllTools();
}

void VektraCtrl::ClearTool(std::int16_t tool)
{
    // Both tests must pass, so tool 127 is cleared while 128 is ignored, as is any tool during a
    // calculation.
    if (!busy() && validTool(tool))
        control.ClearTool(tool);
}

void VektraCtrl::DefineToolLinear(std::int16_t tool, bool cutting, double z1, double r1, double z2,
                                  double r2, std::uint32_t Color)
{
    // Only the tool number is checked; the lengths and radii reach the engine unchecked.
    // DefineToolArc treats its geometry the same way.
    if (!busy() && validTool(tool))
        control.DefineToolLinear(tool, cutting, z1, r1, z2, r2, Color);
}

void VektraCtrl::DefineToolArc(std::int16_t tool, bool cutting, double zc, double rc, double radius,
                               double angle1, double angle2, std::uint32_t Color)
{
    if (!busy() && validTool(tool))
        control.DefineToolArc(tool, cutting, zc, rc, radius, angle1, angle2, Color);
}

void VektraCtrl::LoadPointer(const std::string &strFilename)
{
    control.LoadPointer(strFilename);
}

void VektraCtrl::SetModelSize(double x1, double y1, double z1, double x2, double y2, double z2)
{
    // Dropped while busy, so a host that sets the size during a calculation has to repeat the call
    // afterwards.
    if (!busy())
        control.SetModelSize(x1, y1, z1, x2, y2, z2);
}

void VektraCtrl::AddToolchange(std::int32_t layer, std::int16_t tool)
{
    // The tool number is the toolpath's: a change to a tool beyond the table is kept and
    // leaves the current tool as it is when it is reached.
    if (busy() || !validLayer(layer))
        return;
    // This is why validTool is not called here although the argument is a tool number: tool 200 on
    // layer 0 is added, while DefineToolLinear would refuse the same number.
    control.AddToolchange(layer, tool);
}

void VektraCtrl::DrawRandom()
{
    control.DrawRandom();
}

// The axes arrays are accepted and left as they came; nothing in the view depends on them.
void VektraCtrl::SetAxes(const com::Variant &) {}
void VektraCtrl::SetAxesArr(const com::Variant &) {}
void VektraCtrl::SetAxesInt(const com::Variant &) {}

void VektraCtrl::GetCanvas(double &x1, double &y1, double &x2, double &y2)
{
    control.GetCanvas(x1, y1, x2, y2);
}

void VektraCtrl::SetCanvas(double x1, double y1, double x2, double y2)
{
    control.SetCanvas(x1, y1, x2, y2);
}

void VektraCtrl::SetAxis(std::int32_t Axis, std::uint32_t Color, std::int32_t Style, float Width,
                         float Extension)
{
    // Axis 3 or -1 does nothing. There is no busy test, so the look of an axis can change during a
    // calculation.
    if (validAxis(Axis))
        control.SetAxis(Axis, Color, Style, Width, Extension);
}

void VektraCtrl::SetZoomRect(std::uint32_t Color, std::int32_t Style, float Width)
{
    control.SetZoomRect(Color, Style, Width);
}

std::int32_t VektraCtrl::GetCount(std::int32_t layer)
{
    // A layer out of range reports 0, which a caller cannot tell from an empty layer.
    return validLayer(layer) ? control.GetCount(layer) : 0;
}

void VektraCtrl::AddMarker(std::int32_t layer, std::int32_t id, std::uint32_t Color, float Width,
                           double x, double y, double z, std::int32_t speed)
{
    if (busy() || !validLayer(layer))
        return;
    control.AddMarker(layer, id, Color, Width, x, y, z, speed);
}

bool VektraCtrl::SaveAsBitmap(const std::string &FileName)
{
    return control.SaveAsBitmap(FileName);
}

void VektraCtrl::Render()
{
    control.Render();
}

void VektraCtrl::Refresh()
{
    control.Refresh();
}

// --- properties -----------------------------------------------------------------------
// Plain properties: the value is stored, nothing else happens, not even the modified flag.

#define VKT_PLAIN(Name, Type)                                                                  \
    Type VektraCtrl::Name() { return control.props().Name; }                                   \
    void VektraCtrl::set##Name(In<Type> value) { control.props().Name = value; }

// In this macro and the next one Name is the getter, the setter suffix and the field of the
// property record at once, so the three spellings must agree. The type has to match the override
// that the header generates. As these sets leave the flag alone, changing only ShowAxis leaves
// IsDirty at S_FALSE, yet a save still writes the new value.
VKT_PLAIN(EnableFreeCam, bool)
VKT_PLAIN(ShowAxis, bool)
VKT_PLAIN(ShowMoves, bool)
VKT_PLAIN(ShowBounds, bool)
VKT_PLAIN(BoundsColor, std::uint32_t)
VKT_PLAIN(WrapMouse, bool)
VKT_PLAIN(Resolution, float)
VKT_PLAIN(LimitOrbit, bool)
VKT_PLAIN(ShowMiniAxis, bool)
VKT_PLAIN(SelectThreshold, std::int32_t)
VKT_PLAIN(WheelUpFactor, float)
VKT_PLAIN(WheelDownFactor, float)
VKT_PLAIN(WheelPan, bool)
VKT_PLAIN(ZoomPan, bool)
VKT_PLAIN(ShowPointer, bool)
VKT_PLAIN(ShowAxisInteractive, bool)
VKT_PLAIN(ShowMovesInteractive, bool)
VKT_PLAIN(ShowBoundsInteractive, bool)
VKT_PLAIN(AnimationOutColor, std::uint32_t)
VKT_PLAIN(AnimationOutStyle, std::int32_t)
VKT_PLAIN(ShowModel, bool)
VKT_PLAIN(ShowModelInteractive, bool)
VKT_PLAIN(ShowTool, bool)
VKT_PLAIN(CalcMethod, std::int16_t)
VKT_PLAIN(PointerImage, std::int16_t)
#undef VKT_PLAIN

// Stored and modified: the value is stored and the persisted state counts as changed.
#define VKT_STORED(Name, Type)                                                                 \
    Type VektraCtrl::Name() { return control.props().Name; }                                   \
    void VektraCtrl::set##Name(In<Type> value)                                                 \
    {                                                                                          \
        control.props().Name = value;                                                          \
        modified();                                                                            \
    }

VKT_STORED(LightPositionX, float)
VKT_STORED(LightPositionY, float)
VKT_STORED(LightPositionZ, float)
VKT_STORED(BackColor2, std::uint32_t)
VKT_STORED(ZoomFactor, double)
VKT_STORED(MouseCapture, bool)
#undef VKT_STORED

// Stored with the engine's own action (or own storage), and modified.
#define VKT_ACTION(Name, Type)                                                                 \
    Type VektraCtrl::Name() { return control.Name(); }                                         \
    void VektraCtrl::set##Name(In<Type> value)                                                 \
    {                                                                                          \
        control.set##Name(value);                                                              \
        modified();                                                                            \
    }

VKT_ACTION(Fov, float)
VKT_ACTION(MiniAxisScale, float)
VKT_ACTION(AxisTextX, std::string)
VKT_ACTION(AxisTextY, std::string)
VKT_ACTION(AxisTextZ, std::string)
VKT_ACTION(Animation, bool)
VKT_ACTION(Precision, float)
VKT_ACTION(ModelColor, std::uint32_t)
VKT_ACTION(ModelColorize, bool)
VKT_ACTION(AnimationSpeed, float)
VKT_ACTION(Mode, std::int32_t)
VKT_ACTION(OpenGLInfo, std::string)
VKT_ACTION(CCursor, std::int32_t)
VKT_ACTION(SWRendering, bool)
VKT_ACTION(ToolTipVisible, bool)
VKT_ACTION(ToolTipOffsetX, std::int32_t)
VKT_ACTION(ToolTipOffsetY, std::int32_t)
VKT_ACTION(ToolTipDelay, std::int32_t)
VKT_ACTION(ToolTipHide, std::int32_t)
VKT_ACTION(ToolTipCaption, std::string)
VKT_ACTION(ZoomFactorMin, double)
VKT_ACTION(ZoomFactorMax, double)
VKT_ACTION(ZoomScale, double)
VKT_ACTION(SceneAntiAliasing, std::int16_t)
VKT_ACTION(CalcTimerInterval, std::int32_t)
VKT_ACTION(BackColor, std::uint32_t)
VKT_ACTION(Enabled, bool)
VKT_ACTION(Appearance, std::int16_t)
VKT_ACTION(BorderStyle, std::int16_t)
#undef VKT_ACTION

bool VektraCtrl::Locked()
{
    return control.Locked();
}

// Locked is the one set of its group that does not count as a change of the state.
void VektraCtrl::setLocked(bool value)
{
    control.setLocked(value);
}

// These figures are asked from the engine on each call and not stored here, so two reads in a row
// may differ.
std::int32_t VektraCtrl::PolygonCount() { return control.PolygonCount(); }
std::int32_t VektraCtrl::MemoryUsage() { return control.MemoryUsage(); }
std::int32_t VektraCtrl::MoveCount() { return control.MoveCount(); }
std::int32_t VektraCtrl::RenderTime() { return control.RenderTime(); }
std::int32_t VektraCtrl::SubMoveCount() { return control.SubMoveCount(); }
// The same answer the guarded methods get through busy(), so a host can poll it to learn when its
// calls will be taken again.
bool VektraCtrl::IsBusy() { return control.IsBusy(); }

// The first cast keeps the low 32 bits of the handle; the second only changes how those bits are
// read, as signed.
std::int32_t VektraCtrl::hWnd()
{
    // The handle type of the contract is 32 bits wide; X11 window ids fit.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(control.hWnd()));
}

com::ComPtr<com::IDispatch> VektraCtrl::Font()
{
    // Made on first use and then kept, so repeated reads give the same object; setFont relies on
    // that to recognise it by address. It holds a pointer back to this control, which the
    // destructor cuts with detach.
    if (!fontObject)
        fontObject = com::makeObject<VektraFont>(this);
    return com::ComPtr<com::IDispatch>(fontObject.get());
}

// Takes the font from a host's object. A null value is ignored: it neither resets the font nor
// sets the modified flag.
void VektraCtrl::setFont(const com::ComPtr<com::IDispatch> &value)
{
    // Our own font object (or a copy of it) needs no reading: it is the control's font.
    if (!value || value.get() == static_cast<com::IDispatch *>(fontObject.get()))
        return;
    // The result goes into a local font first, so when the foreign object cannot be read, the
    // control's font and the modified flag stay as they were.
    QFont f;
    if (VektraFont::fromDispatch(value.get(), control.Font(), f)) {
        control.setFont(f);
        modified();
    }
}

} // namespace vektra
