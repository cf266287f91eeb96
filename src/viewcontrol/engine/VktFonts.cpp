/*
 * Rasterises two sets of 96 characters with Qt and draws labels with them as OpenGL bitmaps. build
 * comes first: it fills the metrics and bits that uploadLists compiles into one display list per
 * glyph. measure and offsets need only the metrics, so they work without a context, while draw
 * calls the lists. After another build the lists hold the old glyphs until uploadLists runs again.
 */
#include "VktFonts.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <GL/gl.h>

#include <cmath>

namespace vkt {

namespace {

QFont labelFont(double scale)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    font.setPixelSize(VktGlyphFont::labelPixelSize(scale));
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

VktGlyphFont::~VktGlyphFont() = default;

int VktGlyphFont::labelPixelSize(double scale)
{
    if (!std::isfinite(scale))
        return 12;
    // The limits are applied while the value is still a double, so the cast cannot overflow. Scale
    // 1.3 gives 15.6 and then 15; scale 0.05 gives 0 and is raised to 1.
    const double px = std::trunc(12.0 * scale);
    if (px < 1)
        return 1;
    if (px > 1000)
        return 1000;
    return static_cast<int>(px);
}

void VktGlyphFont::build(double scale, const QFont &controlFont)
{
    for (int set = 0; set < kSets; ++set) {
        QFont font = set == 0 ? labelFont(scale) : controlFont;
        // Each pixel ends up as a single bit, so grey edges would be of no use in either set.
        font.setStyleStrategy(QFont::NoAntialias);
        const QFontMetrics fm(font);
        for (int c = 32; c < 128; ++c) {
            Glyph &g = glyphs_[set * kGlyphs + (c - 32)];
            const QChar ch(c);
            const QRect br = fm.boundingRect(ch);
            g.m.advanceX = fm.horizontalAdvance(ch);
            g.m.advanceY = 0;
            g.bits.clear();
            if (c == 32 || br.width() <= 0 || br.height() <= 0) {
                g.m.blackBoxX = g.m.blackBoxY = 0;
                g.m.originX = g.m.originY = 0;
                continue;
            }
            g.m.blackBoxX = br.width();
            g.m.blackBoxY = br.height();
            g.m.originX = br.left();
            // Qt's y runs down from the baseline, the metrics' y runs up. A box with top -9 and
            // height 11 gets originY 9, and uploadLists then starts the bitmap 11 - 9 = 2 rows
            // below the baseline.
            g.m.originY = -br.top();

            QImage image(br.width(), br.height(), QImage::Format_Grayscale8);
            image.fill(0);
            {
                QPainter painter(&image);
                painter.setFont(font);
                painter.setPen(Qt::white);
                // The pen is shifted so that the top left corner of the black box lands on pixel
                // (0, 0).
                painter.drawText(-br.left(), -br.top(), QString(ch));
            }
            const int rowBytes = (br.width() + 7) / 8;
            g.bits.assign(static_cast<std::size_t>(rowBytes) * br.height(), 0);
            for (int y = 0; y < br.height(); ++y) {
                // GL bitmaps begin with the bottom row, QImage with the top one.
                const uchar *src = image.constScanLine(br.height() - 1 - y);
                std::uint8_t *dst = g.bits.data() + static_cast<std::size_t>(y) * rowBytes;
                for (int x = 0; x < br.width(); ++x) {
                    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                    if (src[x] >= 128)
                        dst[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
                }
            }
        }
    }
    built_ = true;
    ++generation_;
}

void VktGlyphFont::uploadLists()
{
    if (!built_)
        return;
    // The list names are made once; compiling again under the same names replaces the old glyphs.
    if (listBase_ == 0)
        listBase_ = glGenLists(kSets * kGlyphs);
    if (listBase_ == 0)
        return;
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Rows are packed to whole bytes; with an alignment of 4, GL would read a 2-byte row as 4
    // bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A glyph without ink (the blank) is a 1 x 1 bitmap of no bits: a list cannot hold a
    // bitmap without data.
    static const GLubyte blank[4] = {0, 0, 0, 0};
    for (int i = 0; i < kSets * kGlyphs; ++i) {
        const Glyph &g = glyphs_[i];
        glNewList(listBase_ + i, GL_COMPILE);
        if (g.bits.empty())
            glBitmap(1, 1, 0, 0, static_cast<GLfloat>(g.m.advanceX),
                     static_cast<GLfloat>(g.m.advanceY), blank);
        else
            glBitmap(g.m.blackBoxX, g.m.blackBoxY, static_cast<GLfloat>(-g.m.originX),
                     static_cast<GLfloat>(g.m.blackBoxY - g.m.originY),
                     static_cast<GLfloat>(g.m.advanceX), static_cast<GLfloat>(g.m.advanceY),
                     g.bits.data());
        glEndList();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void VktGlyphFont::releaseLists()
{
    if (listBase_ != 0)
        glDeleteLists(listBase_, kSets * kGlyphs);
    listBase_ = 0;
}

const GlyphMetrics *VktGlyphFont::metrics(int set, unsigned char c) const
{
    if (!built_ || set < 0 || set >= kSets || c < 32 || c > 127)
        return nullptr;
    return &glyphs_[set * kGlyphs + (c - 32)].m;
}

void VktGlyphFont::measure(const TextLabel &label, int &width, int &height) const
{
    int w = 0;
    int h = 0;
    for (const char ch : label.text) {
        if (const GlyphMetrics *m = metrics(label.set, static_cast<unsigned char>(ch))) {
            w += m->advanceX;
            h = std::max(h, m->blackBoxY);
        }
    }
    // The label's width and height are 16-bit values.
    width = static_cast<std::int16_t>(w);
    height = static_cast<std::int16_t>(h);
}

void VktGlyphFont::offsets(const TextLabel &label, int &dx, int &dy) const
{
    int width = 0;
    int height = 0;
    measure(label, width, height);
    dx = 0;
    dy = 0;
    // Right wins when both horizontal flags are set. Halves are cut to whole pixels: width 25
    // centred gives -12.
    if (label.flags & vktAlignRight)
        dx = -width;
    else if (label.flags & vktAlignCenter)
        dx = -(width / 2);
    if (label.flags & vktAlignTop)
        dy = -height;
    else if (label.flags & vktAlignMiddle)
        dy = -(height / 2);
}

void VktGlyphFont::draw(const TextLabel &label) const
{
    if (listBase_ == 0 || label.text.empty() || label.set < 0 || label.set >= kSets)
        return;
    std::vector<GLubyte> bytes;
    bytes.reserve(label.text.size());
    for (const char ch : label.text) {
        const auto c = static_cast<unsigned char>(ch);
        // Other codes would call lists outside this set.
        if (c >= 32 && c <= 127)
            bytes.push_back(c);
    }
    if (bytes.empty())
        return;
    int dx = 0;
    int dy = 0;
    offsets(label, dx, dy);
    glPushAttrib(GL_LIST_BIT);
    // The bytes are character codes from 32 up, so the base is lowered by 32: 'A' (65) in set 1
    // calls listBase_ + 129.
    glListBase(listBase_ + static_cast<GLuint>(label.set * kGlyphs) - 32);
    glRasterPos3d(0, 0, 0);
    // An empty bitmap only moves the raster position, by whole pixels. Unlike a shifted
    // glRasterPos it is not clipped, so a label whose start falls outside the view can still show
    // the rest.
    glBitmap(0, 0, 0, 0, static_cast<GLfloat>(dx), static_cast<GLfloat>(dy), nullptr);
    glCallLists(static_cast<GLsizei>(bytes.size()), GL_UNSIGNED_BYTE, bytes.data());
    glPopAttrib();
}

} // namespace vkt
