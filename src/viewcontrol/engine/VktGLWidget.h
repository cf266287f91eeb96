#pragma once

#include <QOpenGLWidget>
#include <QPointer>
#include <QWidget>

#include <memory>

class QOpenGLFramebufferObject;

namespace vkt {

struct VktControlState;
class VktGLWidget;

/// The window a host embeds. It holds the GL view and re-creates it when a new pixel
/// format is needed (multisampling or software rendering changed), so the host's layout
/// keeps one widget throughout.
class VktHostWidget : public QWidget
{
    Q_OBJECT
public:
    VktHostWidget(VktControlState &state, QWidget *parent);
    ~VktHostWidget() override;

    /// Drops the GL view and makes a new one with the format the state asks for.
    void recreateView();
    VktGLWidget *view() const { return view_; }
    /// False on platforms that cannot show GL widgets; the host widget then stays empty.
    static bool platformHasGLWidgets();

private:
    VktControlState &state_;
    QPointer<VktGLWidget> view_;
};

/// The GL view: a compatibility-profile context with the fixed-function pipeline. Events
/// come in here and go to the control's handlers; painting runs the render pass.
/// Invariant: everything GL the control made (display lists) belongs to this widget's
/// context and is freed with it.
class VktGLWidget : public QOpenGLWidget
{
    Q_OBJECT
public:
    VktGLWidget(VktControlState &state, QWidget *parent);
    ~VktGLWidget() override;

    /// Makes the context current unless a paint already did; false without a context.
    bool beginGL();
    void endGL();
    /// True while paintGL runs: Qt shows the frame when it returns.
    bool isPainting() const { return inPaint_; }
    /// Client size in device pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    /// The framebuffer object the view renders into.
    unsigned frameBufferObject() const { return defaultFramebufferObject(); }
    /// The next paint shows what an explicit render already put into the frame.
    bool frameFresh = false;
    /// Samples per pixel asked for (0 or 1: no multisampling).
    int samples = 0;
    /// The plain target a multisampled frame is resolved into for reading back, kept
    /// while the size stays (needs the context current).
    QOpenGLFramebufferObject *resolveTarget(int w, int h);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    VktControlState &state_;
    bool inPaint_ = false;
    int nesting_ = 0;
    std::unique_ptr<QOpenGLFramebufferObject> resolveTarget_;
};

} // namespace vkt
