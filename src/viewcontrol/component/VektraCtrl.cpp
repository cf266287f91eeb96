/*
 * Joins the component interfaces to the engine. Calls enter by id through Invoke, which passes
 * this object to the dispatcher; property access then ends in the engine's record or its getters
 * and setters, and some kinds of set also raise the `dirty` flag. Events run the other way, from
 * the engine through the relay and the event source to the connection point. The constructor
 * builds that chain from its far end towards the engine, and the destructor cuts it at the engine
 * first.
 */
#include "VektraCtrl.h"

#include "VektraFont.h"

#include "vktcontract/VektraMembers.h"

#include <QWidget>

namespace vektra {

/// Hands the engine's events to the connection point in the event interface's types.
class VektraCtrl::EventRelay final : public vkt::VktEvents
{
public:
    // Only a reference is kept, so the source has to outlive every event the engine raises through
    // this relay.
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
    // The key code is passed in and out: what the source returns replaces the engine's own
    // variable, so a handler's change reaches the engine. KeyPress and KeyUp work the same way.
    void KeyDown(std::int16_t &keyCode, std::int16_t shift) override
    {
        keyCode = source.KeyDown(keyCode, shift);
    }
    void KeyPress(std::int16_t &keyAscii) override { keyAscii = source.KeyPress(keyAscii); }
    void KeyUp(std::int16_t &keyCode, std::int16_t shift) override
    {
        keyCode = source.KeyUp(keyCode, shift);
    }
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
    VektraEventSource &source;
};

// The class declares `eventPoint` before `events`, so the connection point exists when the event
// source is bound to it. Swapping the two declarations would dereference an empty pointer here.
VektraCtrl::VektraCtrl()
    : eventPoint(com::makeObject<com::ConnectionPoint>(IID__DVektraEvents)), events(*eventPoint)
{
    relay = std::make_unique<EventRelay>(events);
    // The engine gets a plain pointer; `relay` keeps the ownership.
    control.setEvents(relay.get());
    // Taken before a host can set a font, so this is the engine's own default.
    initialFont = control.Font();
}

vkt::VktEvents &VektraCtrl::engineEvents()
{
    return *relay;
}

// The cast matters because the result is an untyped pointer: it has to be the address of the
// IDispatch base, which need not be the address of the whole object. Any other identity gives
// null.
void *VektraCtrl::queryOther(const com::Guid &iid)
{
    // The dispatch interface is also known by its own identity.
    return iid == IID__DVektra ? static_cast<com::IDispatch *>(this) : nullptr;
}

VektraCtrl::~VektraCtrl()
{
    // `control` is declared before `relay` and so is destroyed after it. Without this call the
    // engine would hold a dangling event pointer during its own destruction.
    control.setEvents(nullptr);
    // A host may still hold the font object or the connection point: neither may reach
    // back into this object from now on.
    if (fontObject)
        fontObject->detach();
    // Drops the sinks, so a connection point that a host keeps longer than the control has nobody
    // left to call.
    eventPoint->clear();
}

// --- IDispatch ------------------------------------------------------------------------

com::HRESULT VektraCtrl::GetIDsOfNames(std::string_view name, com::DISPID &id)
{
    // An unknown name also sets `id` to DISPID_UNKNOWN, so the caller is not left with an old
    // value.
    const MemberInfo *m = findMember(name);
    id = m ? m->id : com::DISPID_UNKNOWN;
    return m ? com::S_OK : com::DISP_E_UNKNOWNNAME;
}

com::HRESULT VektraCtrl::Invoke(com::DISPID id, std::uint16_t flags,
                                std::span<const com::Variant> args, com::Variant *result)
{
    // A handler of an event raised inside the call may release the host's last
    // reference; the object must live until the call returns.
    com::ComPtr<com::IDispatch> keepAlive(this);
    return invokeVektra(*this, id, flags, args, result);
}

com::HRESULT VektraCtrl::FindConnectionPoint(const com::Guid &eventIid, com::IConnectionPoint **out)
{
    // A null `out` is refused before anything is written; after that a failing call leaves `*out`
    // null.
    if (!out)
        return com::E_POINTER;
    *out = nullptr;
    if (eventIid != IID__DVektraEvents)
        return com::E_NOINTERFACE;
    // The reference added here belongs to the caller, who has to release it.
    eventPoint->AddRef();
    *out = eventPoint.get();
    return com::S_OK;
}

// --- IControlWindow, IPropertyPages ------------------------------------------

com::HRESULT VektraCtrl::CreateControlWindow(QWidget *parent, QWidget **window)
{
    if (!window)
        return com::E_POINTER;
    // Has to be asked before createWindow, after which a new window can't be told from one that
    // was already there. An existing window keeps its size.
    const bool fresh = control.window() == nullptr;
    QWidget *w = control.createWindow(parent);
    // The initial extent of 2540 by 2540 gives 2540 * 96 / 2540 = 96 pixels each way. The 64-bit
    // factor keeps the product from overflowing for extents above about 22 million.
    if (w && fresh && extentX > 0 && extentY > 0) {
        // The extent is kept in HIMETRIC (1/100 mm); a pixel is 1/96 inch.
        w->resize(static_cast<int>(extentX * 96LL / 2540), static_cast<int>(extentY * 96LL / 2540));
    }
    *window = w;
    return w ? com::S_OK : com::E_FAIL;
}

com::HRESULT VektraCtrl::DestroyControlWindow()
{
    // The size has to be read while the window still exists; the next CreateControlWindow starts
    // from it. A width of 192 pixels is kept as 192 * 2540 / 96 = 5080. Without a window the
    // extent stays as it was, and the call still succeeds.
    if (QWidget *w = control.window()) {
        extentX = static_cast<std::int32_t>(w->width() * 2540LL / 96);
        extentY = static_cast<std::int32_t>(w->height() * 2540LL / 96);
    }
    control.destroyWindow();
    return com::S_OK;
}

com::HRESULT VektraCtrl::GetPages(std::vector<com::Guid> &pages)
{
    // Replaces whatever the caller's list held.
    pages = {CLSID_VektraPropPage};
    return com::S_OK;
}

// --- properties -----------------------------------------------------------------------
// By the kind of the property's row in the member table.

// Where a kind keeps the value (the engine's record, or behind the engine's getter and
// setter, which act on it) and whether a set marks the persisted state modified.
#define VKT_IN_RECORD(Name, Type, Mark)                                                            \
    Type VektraCtrl::Name()                                                                        \
    {                                                                                              \
        return control.props().Name;                                                               \
    }                                                                                              \
    void VektraCtrl::set##Name(In<Type> value)                                                     \
    {                                                                                              \
        control.props().Name = value;                                                              \
        Mark;                                                                                      \
    }
#define VKT_IN_ENGINE(Name, Type, Mark)                                                            \
    Type VektraCtrl::Name()                                                                        \
    {                                                                                              \
        return control.Name();                                                                     \
    }                                                                                              \
    void VektraCtrl::set##Name(In<Type> value)                                                     \
    {                                                                                              \
        control.set##Name(value);                                                                  \
        Mark;                                                                                      \
    }
// An empty Mark leaves just a lone semicolon in the setter, so Plain and Quiet sets do not touch
// `dirty`. The other kinds call modified() after the value is stored, even if it equals the old
// one.
#define VKT_PROPERTY_Plain(Name, Type) VKT_IN_RECORD(Name, Type, )
#define VKT_PROPERTY_Stored(Name, Type) VKT_IN_RECORD(Name, Type, modified())
#define VKT_PROPERTY_Acting(Name, Type) VKT_IN_ENGINE(Name, Type, modified())
#define VKT_PROPERTY_Quiet(Name, Type) VKT_IN_ENGINE(Name, Type, )
#define VKT_PROPERTY_Engine(Name, Type) VKT_IN_ENGINE(Name, Type, modified())

// The row's Kind is pasted onto the macro name: a row of kind Stored expands VKT_PROPERTY_Stored,
// which defines both the getter and the setter. A new kind in the table needs a macro of its own
// above.
#define VKT_PROPERTY_RW(Name, Id, Type, Default, Kind) VKT_PROPERTY_##Kind(Name, Type)
// Read-only rows produce nothing here because the class declaration already defines their getters
// inline.
#define VKT_PROPERTY_RO(Name, Id, Type)
VKT_PROPERTIES(VKT_PROPERTY_RW, VKT_PROPERTY_RO)
#undef VKT_PROPERTY_RW
#undef VKT_PROPERTY_RO
#undef VKT_PROPERTY_Plain
#undef VKT_PROPERTY_Stored
#undef VKT_PROPERTY_Acting
#undef VKT_PROPERTY_Engine
#undef VKT_PROPERTY_Quiet
#undef VKT_IN_RECORD
#undef VKT_IN_ENGINE

com::ComPtr<com::IDispatch> VektraCtrl::Font()
{
    // Made on first use and then kept, so repeated calls return the same object and setFont can
    // recognise it by its address.
    if (!fontObject)
        fontObject = com::makeObject<VektraFont>(this);
    return com::ComPtr<com::IDispatch>(fontObject.get());
}

void VektraCtrl::setFont(const com::ComPtr<com::IDispatch> &value)
{
    // Our own font object (or a copy of it) needs no reading: it is the control's font.
    if (!value || value.get() == static_cast<com::IDispatch *>(fontObject.get()))
        return;
    QFont f;
    // The control's present font is the base, so members the foreign object lacks keep their
    // values. If no member could be read, `f` is not used and the state is not marked modified.
    if (VektraFont::fromDispatch(value.get(), control.Font(), f)) {
        control.setFont(f);
        modified();
    }
}

} // namespace vektra
