#pragma once

#include "VektraContract.h"

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Variant.h"

#include <cstdint>
#include <span>
#include <string>

/// The events of _DVektraEvents as typed C++, with empty defaults: a host overrides
/// the ones it handles. Coordinates of the control's own events are NC axes, those of
/// the stock mouse events client pixels. KeyDown, KeyPress and KeyUp may change their
/// key code; the control sees the change.
namespace vektra {

class VektraEvents
{
public:
    virtual ~VektraEvents() = default;

    virtual void OnRender() {}
    virtual void OnMode(std::int32_t Mode) {}
    virtual void OnDebugTrace(const std::string &str) {}
    virtual void OnSelect(std::int32_t id) {}
    virtual void OnAnimation(float percent) {}
    virtual void OnCalculation(float percent) {}
    virtual void OnVKTMouseMove(std::int16_t Button, std::int16_t Shift, double x, double y) {}
    virtual void OnVKTDragOver(std::int16_t KeyState, double x, double y) {}
    virtual void OnVKTDragDrop(const std::string &text, double x, double y) {}
    virtual void OnVKTDragDropEx(const com::ComPtr<com::IUnknown> &Data, double x, double y) {}
    virtual void ToolPosition(double x, double y, double z) {}
    virtual void OnMouseLeave() {}
    virtual void OnFinished() {}
    virtual void Click() {}
    virtual void DblClick() {}
    virtual void KeyDown(std::int16_t &KeyCode, std::int16_t Shift) {}
    virtual void KeyPress(std::int16_t &KeyAscii) {}
    virtual void KeyUp(std::int16_t &KeyCode, std::int16_t Shift) {}
    virtual void MouseDown(std::int16_t Button, std::int16_t Shift, std::int32_t x, std::int32_t y)
    {
    }
    virtual void MouseMove(std::int16_t Button, std::int16_t Shift, std::int32_t x, std::int32_t y)
    {
    }
    virtual void MouseUp(std::int16_t Button, std::int16_t Shift, std::int32_t x, std::int32_t y) {}
};

/// Runs one event call on `target` (the sink side of _DVektraEvents).
/// DISP_E_MEMBERNOTFOUND for an unknown event number.
com::HRESULT invokeVektraEvent(VektraEvents &target, com::DISPID id,
                               std::span<const com::Variant> args, com::Variant *result);

/// A sink object for the control's connection point that hands every event to a
/// VektraEvents. It answers for IDispatch and for _DVektraEvents. The handler must
/// outlive the sink's connection (see VektraClient::advise).
class VektraEventSink final : public com::Object<com::IDispatch>
{
public:
    explicit VektraEventSink(VektraEvents &handler) : handler(&handler) {}

    /// Stops handing events on (the handler is going away while the control may still
    /// hold the sink).
    void detach() { handler = nullptr; }

    com::HRESULT GetIDsOfNames(std::string_view name, com::DISPID &id) override;
    com::HRESULT Invoke(com::DISPID id, std::uint16_t flags, std::span<const com::Variant> args,
                        com::Variant *result) override;

protected:
    void *queryOther(const com::Guid &iid) override;

private:
    VektraEvents *handler;
};

/// The control's side: raises each event through a connection point with the
/// arguments in the event's types. Key events return the key code as the sinks left it.
class VektraEventSource
{
public:
    explicit VektraEventSource(com::ConnectionPoint &point) : point(&point) {}

    void OnRender();
    void OnMode(std::int32_t Mode);
    void OnDebugTrace(const std::string &str);
    void OnSelect(std::int32_t id);
    void OnAnimation(float percent);
    void OnCalculation(float percent);
    void OnVKTMouseMove(std::int16_t Button, std::int16_t Shift, double x, double y);
    void OnVKTDragOver(std::int16_t KeyState, double x, double y);
    void OnVKTDragDrop(const std::string &text, double x, double y);
    void ToolPosition(double x, double y, double z);
    void OnMouseLeave();
    void OnFinished();
    void Click();
    void DblClick();
    std::int16_t KeyDown(std::int16_t KeyCode, std::int16_t Shift);
    std::int16_t KeyPress(std::int16_t KeyAscii);
    std::int16_t KeyUp(std::int16_t KeyCode, std::int16_t Shift);
    void MouseDown(std::int16_t Button, std::int16_t Shift, std::int32_t x, std::int32_t y);
    void MouseMove(std::int16_t Button, std::int16_t Shift, std::int32_t x, std::int32_t y);
    void MouseUp(std::int16_t Button, std::int16_t Shift, std::int32_t x, std::int32_t y);

private:
    void fire(com::DISPID id, std::span<const com::Variant> args);
    com::ConnectionPoint *point;
};

} // namespace vektra
