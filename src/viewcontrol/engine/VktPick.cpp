#include "VktControlState.h"
#include "VktGLWidget.h"
#include "VktRender.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Picking finds what a GL selection pass over the static layers would report: every
// element that draws something inside the pick square gives one hit record (its id and
// the smallest window depth it reached); the record of the smallest depth wins, the
// first of equal ones. The selection buffer holds 16 records: more hits report 0.

namespace vkt {

namespace {

constexpr int kMaxRecords = 16;

struct Clip
{
    double v[4];
};

Clip toClip(const Mat4 &m, Vec3 p)
{
    const double in[4] = {p.x, p.y, p.z, 1.0};
    Clip c;
    m.apply(in, c.v);
    return c;
}

// Depth the selection records as an unsigned 32-bit value.
std::uint32_t depthOf(const Clip &c)
{
    const double z = std::clamp((c.v[2] / c.v[3] + 1.0) / 2.0, 0.0, 1.0);
    return static_cast<std::uint32_t>(z * 4294967295.0);
}

// Clips the segment a-b to the view volume (-w <= x, y, z <= w); false when nothing of
// it remains. On success a and b are the ends of the remaining part.
bool clipSegment(Clip &a, Clip &b)
{
    double t0 = 0, t1 = 1;
    for (int axis = 0; axis < 3; ++axis) {
        for (const double sign : {1.0, -1.0}) {
            const double da = a.v[3] - sign * a.v[axis];
            const double db = b.v[3] - sign * b.v[axis];
            if (da < 0 && db < 0)
                return false;
            if (da < 0 || db < 0) {
                const double t = da / (da - db);
                if (da < 0)
                    t0 = std::max(t0, t);
                else
                    t1 = std::min(t1, t);
                if (t0 > t1)
                    return false;
            }
        }
    }
    Clip ca, cb;
    for (int i = 0; i < 4; ++i) {
        ca.v[i] = a.v[i] + (b.v[i] - a.v[i]) * t0;
        cb.v[i] = a.v[i] + (b.v[i] - a.v[i]) * t1;
    }
    a = ca;
    b = cb;
    return a.v[3] > 0 || b.v[3] > 0;
}

bool pointInside(const Clip &c)
{
    const double w = c.v[3];
    return w > 0 && c.v[0] >= -w && c.v[0] <= w && c.v[1] >= -w && c.v[1] <= w && c.v[2] >= -w &&
           c.v[2] <= w;
}

class Picker
{
public:
    explicit Picker(const Mat4 &m) : m_(m) {}

    void segment(Vec3 p, Vec3 q)
    {
        // Most segments lie wholly beyond one side plane of the pick square; this is the
        // clipping's own first test for those planes, without the rest of the transform.
        const double *m = m_.m;
        const double ax = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        const double aw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        const double bx = m[0] * q.x + m[4] * q.y + m[8] * q.z + m[12];
        const double bw = m[3] * q.x + m[7] * q.y + m[11] * q.z + m[15];
        if ((ax > aw && bx > bw) || (ax < -aw && bx < -bw))
            return;
        const double ay = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        const double by = m[1] * q.x + m[5] * q.y + m[9] * q.z + m[13];
        if ((ay > aw && by > bw) || (ay < -aw && by < -bw))
            return;
        Clip a = toClip(m_, p);
        Clip b = toClip(m_, q);
        if (!clipSegment(a, b))
            return;
        hit(std::min(depthOf(a), depthOf(b)));
    }
    void point(Vec3 p)
    {
        const Clip c = toClip(m_, p);
        if (pointInside(c))
            hit(depthOf(c));
    }
    void polyline(const Vec3 *pts, std::uint32_t n, double chord, double ta, double tb)
    {
        if (n < 2 || tb < ta)
            return;
        for (std::uint32_t j = 0; j + 1 < n; ++j) {
            const double s0 = j * chord;
            const double s1 = (j + 1) * chord;
            if (chord > 0 && (s1 < ta || s0 > tb))
                continue;
            double f0 = 0, f1 = 1;
            if (chord > 0) {
                f0 = std::clamp((ta - s0) / chord, 0.0, 1.0);
                f1 = std::clamp((tb - s0) / chord, 0.0, 1.0);
            }
            segment(pts[j] + (pts[j + 1] - pts[j]) * f0, pts[j] + (pts[j + 1] - pts[j]) * f1);
        }
    }
    /// Ends the current element: its hit, if any, becomes a record.
    void endElement(std::int32_t id)
    {
        if (!elementHit_)
            return;
        elementHit_ = false;
        ++records_;
        if (records_ <= kMaxRecords && (best_ < 0 || depth_ < bestDepth_)) {
            best_ = id;
            bestDepth_ = depth_;
        }
    }
    std::int32_t result() const
    {
        if (records_ > kMaxRecords || best_ < 0)
            return 0;
        return best_;
    }

private:
    void hit(std::uint32_t depth)
    {
        if (!elementHit_ || depth < depth_)
            depth_ = depth;
        elementHit_ = true;
    }

    Mat4 m_;
    bool elementHit_ = false;
    std::uint32_t depth_ = 0;
    int records_ = 0;
    std::int32_t best_ = -1;
    std::uint32_t bestDepth_ = 0;
};

// The parts of one element the draw pass would draw, fed to the picker.
void pickElementParts(Picker &picker, const VktLayer &layer, const VktLayer::Element &el, double t0,
                      double t1, double d, std::int32_t outStyle, const VktGlyphFont &font)
{
    const bool outVisible = outStyle != vktStyleInvisible;
    const bool ownVisible = el.style != vktStyleInvisible;
    const WindowCase c = classify(t0, t1, d);
    // Time intervals of the element that are drawn.
    double spans[3][2];
    int n = 0;
    if (c == WindowCase::Inside) {
        if (ownVisible)
            spans[n][0] = 0, spans[n][1] = d, ++n;
    } else if (c == WindowCase::Outside) {
        if (outVisible)
            spans[n][0] = 0, spans[n][1] = d, ++n;
    } else {
        const double ta = std::max(t0, 0.0);
        const double tb = std::min(t1, d);
        if (t0 > 0 && outVisible)
            spans[n][0] = 0, spans[n][1] = ta, ++n;
        if (ownVisible)
            spans[n][0] = ta, spans[n][1] = tb, ++n;
        if (t1 < d && outVisible)
            spans[n][0] = tb, spans[n][1] = d, ++n;
    }

    switch (el.kind()) {
    case ElementKind::Move: {
        const Vec3 a = layer.moveStart(el);
        const Vec3 b = layer.moveEnd(el);
        for (int i = 0; i < n; ++i) {
            const double f0 = d > 0 ? spans[i][0] / d : 0.0;
            const double f1 = d > 0 ? spans[i][1] / d : 1.0;
            picker.segment(a + (b - a) * f0, a + (b - a) * f1);
        }
        break;
    }
    case ElementKind::Marker:
        if (n > 0)
            picker.point(layer.moveStart(el));
        break;
    case ElementKind::Arc: {
        const std::uint32_t count = layer.arc(el).count;
        const double chord = count > 1 ? d / (count - 1) : 0.0;
        for (int i = 0; i < n; ++i)
            picker.polyline(layer.arcPoints(el), count, chord, spans[i][0], spans[i][1]);
        break;
    }
    case ElementKind::Text: {
        const bool outside = t0 > 0 || t1 < -0.00001;
        const bool drawn = outside ? outVisible : ownVisible;
        const TextLabel &label = layer.text(el).label;
        if (drawn && font.hasLists() && !label.text.empty() && label.set >= 0 &&
            label.set < VktGlyphFont::kSets)
            picker.point(layer.text(el).anchor);
        break;
    }
    case ElementKind::ToolChange:
        break;
    }
}

} // namespace

std::int32_t pickElement(VktControlState &s, int x, int y)
{
    if (!s.gl || !(s.dragMode != 0 ? s.props.ShowMovesInteractive : s.props.ShowMoves))
        return 0;
    VktCamera camera = s.camera;
    VktCamera::Frame frame;
    frame.width = s.gl->pixelWidth();
    frame.height = s.gl->pixelHeight();
    frame.sceneBox = s.scene.computeSceneBox();
    frame.modelBox = s.modelBox;
    frame.fov = s.props.Fov;
    camera.updateProjection(frame);
    const double ratio = s.gl->devicePixelRatioF();
    camera.updateProjection(frame, true, static_cast<int>(x * ratio), static_cast<int>(y * ratio),
                            s.props.SelectThreshold);
    camera.updateModelView();
    Picker picker(camera.projection * camera.modelview);

    double t = s.animationTime;
    for (int number = 0; number <= 2; ++number) {
        const VktLayer &layer = s.scene.layer(number);
        double start = 0;
        for (std::uint32_t e = layer.head(); e != VktLayer::npos; e = layer.element(e).next) {
            const VktLayer::Element &el = layer.element(e);
            if (el.kind() == ElementKind::Move && t - start >= el.duration &&
                el.style != vktStyleInvisible) {
                // The usual case, a move wholly inside the time window: drawn whole.
                picker.segment(layer.moveStart(el), layer.moveEnd(el));
                picker.endElement(el.id);
            } else if (el.kind() != ElementKind::ToolChange) {
                pickElementParts(picker, layer, el, 0 - start, t - start, el.duration,
                                 s.props.AnimationOutStyle, s.glyphs);
                picker.endElement(el.id);
            }
            start += el.duration;
        }
        t -= layer.duration();
    }
    return picker.result();
}

} // namespace vkt
