#pragma once

#include "VktCamera.h"
#include "VktControl.h"
#include "VktDraw.h"
#include "VktFonts.h"
#include "VktScene.h"
#include "VktStock.h"
#include "VktTools.h"

#include <QFont>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vkt {

class VktGLWidget;
class VktHostWidget;

/// Colour (translated), style, width and extension (a fraction of the axis extent) of
/// one axis line.
struct AxisLine
{
    std::uint32_t color = 0;
    std::int32_t style = vktStyleDashDot;
    float width = 1.0f;
    float extension = 0.0f;
};

/// Everything a control holds, shared by its modules. Only the control's own files use
/// it; hosts go through VktControl.
struct VktControlState
{
    VktControl *owner = nullptr;
    VktProperties props;
    QFont font;
    std::string openGLInfo;
    std::int32_t cCursor = 0;
    bool swRendering = false;

    VktScene scene;
    VktLayerCache caches[kLayerCount];
    VktTools tools;
    VktCamera camera;
    VktGlyphFont glyphs;
    TextLabel axisLabels[3];
    AxisLine axes[3] = {{0x0000FF}, {0x007F00}, {0xFF0000}};
    std::uint32_t zoomRectColor = 0;
    std::int32_t zoomRectStyle = vktStyleSolid;
    float zoomRectWidth = 1.0f;
    Vec3 pointer;                            ///< scene axes
    std::vector<std::uint8_t> loadedPointer; ///< bitmap data after the file header
    Box modelBox;                            ///< scene axes; all zero for none
    PenCache pens;

    // Frame.
    std::vector<std::uint8_t> frameBuffer;
    int frameWidth = 0;
    int frameHeight = 0;
    bool frameRendered = false;
    double canvas[4] = {0, 0, 0, 0};
    std::int32_t renderTime = 0;
    bool busy = false;

    // Animation clock.
    double animationTime = 0;
    double totalDuration = 0;
    bool clockRunning = false;
    std::uint32_t lastTick = 0;
    double calcTime = 0;

    // Stock model. `stockVersion` changes with every rebuild, so a calculation step that
    // let the message loop run can tell that the model it was cutting was replaced;
    // `stockStale` says the grid waits for the first step that shows it.
    VktStockModel stock;
    bool stockStale = true;
    std::uint64_t stockVersion = 0;
    bool calculating = false;
    bool escapeHeld = false;
    /// Lets the message loop run during a calculation step (replaced by tests).
    std::function<void()> pump;
    /// Expires with the control: a step that let the message loop run checks it first.
    std::shared_ptr<char> life = std::make_shared<char>();

    // Mouse.
    std::int32_t dragMode = 0;
    bool mouseButtonDown = false;
    float savedAnimationSpeed = 1.0f;
    int lastMouseX = -1;
    int lastMouseY = -1;
    int dragLastX = 0;
    int dragLastY = 0;
    int dragStartX = 0;
    int dragStartY = 0;
    int dragRect[4] = {0, 0, 0, 0}; ///< client area on the screen at the drag start

    // Saved camera across a window re-creation.
    struct SavedView
    {
        Mat4 viewMatrix;
        Vec3 pan;
        double zoomScale = 1;
        bool valid = false;
    } savedView;
    /// A zoom to everything asked for before the view had its first frame: it is fitted
    /// to the size the view has when it first draws.
    bool zoomAllPending = false;
    /// That fit is made again at each resize until the camera is touched: the window
    /// takes its size in steps as the host lays itself out.
    bool refitOnResize = false;

    VktEvents *events = nullptr;
    std::function<std::uint32_t()> clock;

    QPointer<VktHostWidget> host; ///< the window the host embeds
    QPointer<VktGLWidget> gl;     ///< the GL view inside it
    QTimer redrawTimer;
    QTimer toolTipTimer;

    std::uint32_t now() const { return clock ? clock() : 0; }
    bool hasWindow() const;
};

} // namespace vkt
