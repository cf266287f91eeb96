#pragma once

#include "VktTypes.h"

#include <QFont>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace com {
class Variant;
}

namespace vkt {

class VktScene;
class VktCamera;
class VktGLWidget;
class VktRenderer;
struct VktControlState;
class VktStockModel;
class VktTools;

/// Receiver of the control's events. Every member has an empty default, so a host (or a
/// test) overrides only what it handles. Coordinates are NC axes; percentages 0..100.
/// Events are raised synchronously on the UI thread from inside the control's calls and
/// window handlers; a receiver may call back into the control.
class VktEvents
{
public:
    virtual ~VktEvents() = default;

    virtual void OnRender() {}                ///< after every normal frame
    virtual void OnMode(std::int32_t mode) {} ///< drag start (mode), end (0)
    virtual void OnDebugTrace(const std::string &text) {}
    virtual void OnSelect(std::int32_t id) {} ///< after every picking pass
    virtual void OnAnimation(float percent) {}
    virtual void OnCalculation(float percent) {}
    virtual void OnVKTMouseMove(std::int16_t button, std::int16_t shift, double x, double y) {}
    virtual void OnVKTDragOver(std::int16_t keyState, double x, double y) {}
    virtual void OnVKTDragDrop(const std::string &text, double x, double y) {}
    virtual void ToolPosition(double x, double y, double z) {}
    virtual void OnMouseLeave() {}
    virtual void OnFinished() {}

    // Stock events; x and y are client pixels, button 1 left, 2 right, 4 middle,
    // shift 1 Shift, 2 Ctrl, 4 Alt. Key codes are the Windows virtual-key codes.
    virtual void Click() {}
    virtual void DblClick() {}
    virtual void KeyDown(std::int16_t &keyCode, std::int16_t shift) {}
    virtual void KeyPress(std::int16_t &keyAscii) {}
    virtual void KeyUp(std::int16_t &keyCode, std::int16_t shift) {}
    virtual void MouseDown(std::int16_t button, std::int16_t shift, std::int32_t x, std::int32_t y)
    {
    }
    virtual void MouseMove(std::int16_t button, std::int16_t shift, std::int32_t x, std::int32_t y)
    {
    }
    virtual void MouseUp(std::int16_t button, std::int16_t shift, std::int32_t x, std::int32_t y) {}
};

/// The persisted properties of the control, as plain values: every row of the member
/// table (VektraMembers.def) but the read-only ones and those of kind Engine, with the
/// table's defaults. Loading a saved state or resetting writes them straight into
/// `VktControl::props()`, without the actions of the setters below (a loaded
/// `Animation` true starts nothing; loaded axis texts reach the labels when the window
/// is next created). The initial values are the constructor
/// defaults. Colours are OLE colours (0x00BBGGRR or 0x80000000 + system colour index)
/// and stay so; they are translated where they are used.
struct VktProperties
{
#define VKT_RECORD_Plain(Name, Type, Default) Type Name = Default;
#define VKT_RECORD_Stored(Name, Type, Default) Type Name = Default;
#define VKT_RECORD_Acting(Name, Type, Default) Type Name = Default;
#define VKT_RECORD_Quiet(Name, Type, Default) Type Name = Default;
#define VKT_RECORD_Engine(Name, Type, Default)
#define VKT_RECORD_RW(Name, Id, Type, Default, Kind) VKT_RECORD_##Kind(Name, Type, Default)
#define VKT_RECORD_RO(Name, Id, Type)
    VKT_PROPERTIES(VKT_RECORD_RW, VKT_RECORD_RO)
#undef VKT_RECORD_RW
#undef VKT_RECORD_RO
#undef VKT_RECORD_Plain
#undef VKT_RECORD_Stored
#undef VKT_RECORD_Acting
#undef VKT_RECORD_Quiet
#undef VKT_RECORD_Engine
};

/// The view control's engine: scene layers, camera, fonts, render pass and the property
/// values, with one member per automation method and property.
///
/// Rules common to all members:
/// - Points, boxes and rectangles are NC axes (X, Y, Z); the control holds scene axes
///   (scene x = NC X, scene y = NC Z, scene z = -NC Y) and converts at this boundary.
/// - Speeds are per minute; the control keeps them per second. Angles are degrees.
/// - Colours are OLE colours, translated to plain RGB when the call is made (element,
///   tool, axis and zoom-rectangle members) or when drawn (properties).
/// - Layers 0..2 are static, -1 is the dynamic overlay layer; any other layer number, a
///   tool outside 0..127 or an axis outside 0..2 makes a call do nothing. Id ranges are
///   inclusive. Elements of id 0 or below are never found by id.
/// - While `IsBusy()` is true the members marked "busy" do nothing.
/// - No member throws or reports an error (except `SaveAsBitmap` returning false), and no
///   member redraws unless its comment says so.
/// - Elements, tools and the model box may be given before the window exists; the camera
///   and rendering members need the window (`createWindow`) and do nothing without it.
///
/// The modified flag of the component framework is not kept here: the component layer
/// sets it for the setters that its property table marks.
class VktControl
{
public:
    VktControl();
    ~VktControl();
    VktControl(const VktControl &) = delete;
    VktControl &operator=(const VktControl &) = delete;

    // --- window and host -------------------------------------------------------------

    /// Creates the control's window as a child of `parent` (a host container) and returns
    /// it; the host puts it into its layout. The GL context is made when the window is
    /// first shown. Calling it again returns the same window.
    QWidget *createWindow(QWidget *parent = nullptr);
    /// The window, or null before `createWindow` and after `destroyWindow`.
    QWidget *window() const;
    /// Destroys the window and everything GL that belongs to it; the scene stays.
    void destroyWindow();
    /// The event receiver (not owned; null for none). It must outlive the control or be
    /// reset to null first.
    void setEvents(VktEvents *events);
    /// The clock of every time measurement, in milliseconds (wrapping 32-bit). Tests
    /// inject their own; the default is a monotonic clock.
    void setClock(std::function<std::uint32_t()> clock);

    /// The persisted properties, for loading, saving and reset without set actions.
    VktProperties &props();
    const VktProperties &props() const;
    /// Sets every property to its constructor default (as after construction): the
    /// persisted ones, `OpenGLInfo` aside. Runs no set action.
    void resetProperties();

    // --- methods ---------------------------------------------------------------------

    void SetView(std::int32_t view); ///< standard view; outside 0..6 front; repaints
    void SetZoom(std::int32_t zoom); ///< ZoomConstants; limits not applied; repaints
    /// busy. Straight move from (x1, y1, z1) to (x2, y2, z2), width 1.
    void AddMove(std::int32_t layer, std::int32_t id, std::uint32_t color, std::int32_t style,
                 double x1, double y1, double z1, double x2, double y2, double z2,
                 std::int32_t speed);
    void AddMoveEx(std::int32_t layer, std::int32_t id, std::uint32_t color, std::int32_t style,
                   float width, double x1, double y1, double z1, double x2, double y2, double z2,
                   std::int32_t speed);
    /// busy. Arc or helix about centre (x, y, z) in `plane` (PlaneConstants) covering
    /// `angle1` counter-clockwise to `angle2` (angle2 is raised by whole turns until it is
    /// not below angle1; equal angles are no circle); `cw` runs it from angle2 back to
    /// angle1. It rises by `height` along the plane's normal and is tessellated now with
    /// the current `Resolution`; width 1.
    void AddArc(std::int32_t layer, std::int32_t id, std::uint32_t color, std::int32_t style,
                double x, double y, double z, std::int32_t plane, double radius, double angle1,
                double angle2, bool cw, double height, std::int32_t speed);
    void AddArcEx(std::int32_t layer, std::int32_t id, std::uint32_t color, std::int32_t style,
                  float width, double x, double y, double z, std::int32_t plane, double radius,
                  double angle1, double angle2, bool cw, double height, std::int32_t speed);
    /// busy. Text anchored at (x, y, z), aligned by AlignConstants flags; `style` is also
    /// the glyph set (1 the control's Font, 0 draws nothing, 2..5 no set: nothing). The
    /// text is UTF-8; only its characters 32..127 are drawn.
    void AddText(std::int32_t layer, std::int32_t id, std::uint32_t color, std::int32_t style,
                 std::int32_t align, double x, double y, double z, const std::string &text);
    /// busy. A point marker of point size `width`, always drawn solid.
    void AddMarker(std::int32_t layer, std::int32_t id, std::uint32_t color, float width, double x,
                   double y, double z, std::int32_t speed);
    /// busy. Appends a tool change (id 0); no animation reset.
    void AddToolchange(std::int32_t layer, std::int16_t tool);
    void SetColor(std::int32_t layer, std::int32_t id1, std::int32_t id2, std::uint32_t color);
    void SetStyle(std::int32_t layer, std::int32_t id1, std::int32_t id2, std::int32_t style);
    void SetColorStyle(std::int32_t layer, std::int32_t id1, std::int32_t id2, std::uint32_t color,
                       std::int32_t style);
    /// Scene box of the static layers as NC min and max; all zero for an empty scene.
    void GetBounds(double &x1, double &y1, double &z1, double &x2, double &y2, double &z2) const;
    void Remove(std::int32_t layer, std::int32_t id1, std::int32_t id2); ///< busy
    void Clear(std::int32_t layer);                                      ///< busy
    void ClearAll(); ///< busy; layers 0..2, the dynamic layer stays
    void SetPointer(double x, double y, double z);
    /// 0..2 repaints the whole view at once; -1 redraws the dynamic layer over the saved
    /// frame (only while `Locked`).
    void RefreshLayer(std::int32_t layer);
    void ClearAllTools();              ///< busy
    void ClearTool(std::int16_t tool); ///< busy
    /// busy. Segment (z1, r1)-(z2, r2) of the cutting (or non-cutting) profile.
    void DefineToolLinear(std::int16_t tool, bool cutting, double z1, double r1, double z2,
                          double r2, std::uint32_t color);
    /// busy. Arc of centre (zc, rc); angles measured from straight below the centre.
    void DefineToolArc(std::int16_t tool, bool cutting, double zc, double rc, double radius,
                       double angle1, double angle2, std::uint32_t color);
    /// A Windows bitmap file as the pointer image; `PointerImage` becomes 0. A file that
    /// cannot be read or is no bitmap changes nothing.
    void LoadPointer(const std::string &fileName);
    /// busy. Stock-model box from two opposite corners in any order.
    void SetModelSize(double x1, double y1, double z1, double x2, double y2, double z2);
    void DrawRandom(); ///< renders one frame with random element colours
    /// NC XY rectangle seen in the client area: left, bottom, right, top. Without a
    /// window all four are 0.
    void GetCanvas(double &x1, double &y1, double &x2, double &y2);
    /// Zooms and pans so that the NC XY rectangle fills the view, then renders.
    void SetCanvas(double x1, double y1, double x2, double y2);
    void SetAxis(std::int32_t axis, std::uint32_t color, std::int32_t style, float width,
                 float extension);
    void SetZoomRect(std::uint32_t color, std::int32_t style, float width);
    std::int32_t GetCount(std::int32_t layer) const; ///< 0 for a bad layer number
    /// The last rendered frame as a 24-bit bitmap file (UTF-8 path); false on failure or
    /// before the first frame.
    bool SaveAsBitmap(const std::string &fileName);
    void Render();  ///< one normal frame at once
    void Refresh(); ///< invalidates and repaints at once
    /// The axes arrays are accepted and left as they came; nothing in the view depends on
    /// them.
    void SetAxes(const com::Variant &) {}
    void SetAxesArr(com::Variant &) {}
    void SetAxesInt(const com::Variant &) {}

    // --- properties (plain: the next frame or mouse action uses the value) ------------
    // Getters carry the property's name; setters are set<Name>. Properties not listed
    // here with a setter of their own are plain: set them through props().

    float Fov() const;
    void setFov(float value); ///< repaints
    float MiniAxisScale() const;
    void setMiniAxisScale(float value); ///< rebuilds the label font, repaints
    std::string AxisTextX() const;
    void setAxisTextX(const std::string &text); ///< into the label; no repaint
    std::string AxisTextY() const;
    void setAxisTextY(const std::string &text);
    std::string AxisTextZ() const;
    void setAxisTextZ(const std::string &text);
    bool Animation() const;
    /// True restarts the animation from time 0; false ends it (time at the end of the
    /// path) and renders one frame.
    void setAnimation(bool value);
    float Precision() const;
    void setPrecision(float value); ///< animation reset, model rebuild
    std::uint32_t ModelColor() const;
    void setModelColor(std::uint32_t value); ///< animation reset, model rebuild
    bool ModelColorize() const;
    void setModelColorize(bool value); ///< model rebuild
    float AnimationSpeed() const;
    void setAnimationSpeed(float value); ///< restarts the clock's time step
    std::int32_t Mode() const;
    void setMode(std::int32_t value); ///< shows the drag cursor of the mode
    std::string OpenGLInfo() const;
    void setOpenGLInfo(const std::string &text);
    std::int32_t CCursor() const;
    void setCCursor(std::int32_t value);
    bool SWRendering() const;
    void setSWRendering(bool value); ///< every set re-creates the window
    bool ToolTipVisible() const;
    void setToolTipVisible(bool value);
    std::int32_t ToolTipOffsetX() const;
    void setToolTipOffsetX(std::int32_t value);
    std::int32_t ToolTipOffsetY() const;
    void setToolTipOffsetY(std::int32_t value);
    std::int32_t ToolTipDelay() const;
    void setToolTipDelay(std::int32_t value);
    std::int32_t ToolTipHide() const;
    void setToolTipHide(std::int32_t value);
    std::string ToolTipCaption() const;
    void setToolTipCaption(const std::string &text);
    bool Locked() const;
    void setLocked(bool value); ///< true also sets the top view
    double ZoomFactorMin() const;
    void setZoomFactorMin(double value); ///< may raise ZoomScale and render
    double ZoomFactorMax() const;
    void setZoomFactorMax(double value); ///< may lower ZoomScale and render
    double ZoomScale() const;
    void setZoomScale(double value); ///< clamped to the limits, renders
    std::int16_t SceneAntiAliasing() const;
    /// A value other than the current one re-creates the window, keeping the camera.
    void setSceneAntiAliasing(std::int16_t value);
    std::int32_t CalcTimerInterval() const;
    void setCalcTimerInterval(std::int32_t value);

    // Read-only.
    std::int32_t PolygonCount() const;
    std::int32_t MemoryUsage() const;
    std::int32_t MoveCount() const;
    std::int32_t RenderTime() const;
    std::int32_t SubMoveCount() const;
    bool IsBusy() const;

    // Stock properties.
    std::uint32_t BackColor() const;
    void setBackColor(std::uint32_t value); ///< invalidates (repaint later)
    QFont Font() const;
    void setFont(const QFont &font); ///< rebuilds glyph set 1 and labels
    bool Enabled() const;
    void setEnabled(bool value);
    std::int16_t Appearance() const;
    void setAppearance(std::int16_t value);
    std::int16_t BorderStyle() const;
    void setBorderStyle(std::int16_t value);
    /// The window's native id, 0 without a window.
    std::uintptr_t hWnd() const;

    // --- engine access for the component layer's own work and for tests --------------

    VktScene &scene();
    const VktScene &scene() const;
    VktCamera &camera();
    /// The last frame: client width x height, rows bottom first, blue-green-red bytes,
    /// each row padded to 4 bytes; empty before the first frame.
    const std::vector<std::uint8_t> &frameBuffer() const;
    int frameWidth() const;
    int frameHeight() const;
    /// Bytes held by the per-layer draw data (list order, times and segment lists).
    std::size_t drawCacheBytes() const;
    /// Waits until GL has finished all drawing of the view (benchmarks).
    void finishGL();
    /// The stock model, the tool table and the times of the animation and of the stock
    /// calculation (seconds).
    const VktStockModel &stock() const;
    VktTools &tools();
    double animationTime() const;
    double calcTime() const;
    /// What a calculation step runs between two elements to let the message loop go on
    /// (the default processes the pending events); tests deliver host calls from it.
    void setMessagePump(std::function<void()> pump);
    /// One step of the stock calculation, as a frame that shows the model runs it.
    void runCalculationStep();

private:
    friend class VktGLWidget;
    std::unique_ptr<VktControlState> d;
};

} // namespace vkt
