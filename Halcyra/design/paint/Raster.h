#pragma once

#include <QImage>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <vector>

class QGradient;
class QTransform;

// Software drawing of the few shapes the animated visuals draw every frame, straight into
// an ARGB32 premultiplied image whose pixels are the coordinates. Each primitive follows
// the platform's raster engine for the same call (its hairline and fill rules, its
// fixed-point steps, its blending), so the pixels agree to a level or two of rounding,
// without the engine's per-call set-up and without its habit of handing every fill of more
// than a few dozen spans to worker threads, which for drawings this small costs far more
// than the drawing itself.
namespace Raster {

// A pixel's colour as the engine multiplies it: every channel times a/255, rounded.
[[nodiscard]] inline quint32 byteMul(quint32 px, quint32 a)
{
    quint32 rb = (px & 0xFF00FF) * a;
    rb = ((rb + ((rb >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
    quint32 ag = ((px >> 8) & 0xFF00FF) * a;
    ag = (ag + ((ag >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
    return rb | ag;
}

// Two pixels mixed with weight w (0…256) of the second, in 256ths, truncated: two channels
// per multiplication.
[[nodiscard]] inline quint32 mix(quint32 a, quint32 b, quint32 w)
{
    const quint32 iw = 256 - w;
    const quint32 rb = (((a & 0xFF00FF) * iw + (b & 0xFF00FF) * w) >> 8) & 0xFF00FF;
    const quint32 ag = (((a >> 8) & 0xFF00FF) * iw + ((b >> 8) & 0xFF00FF) * w) & 0xFF00FF00;
    return rb | ag;
}

// Where a shape goes: over what is drawn, or under it (so that a layer drawn first can be
// written straight into the target and what lies beneath it added afterwards).
enum class Layer { over, under };

// `color` at `coverage` (0…255) laid over, or slid under, `dst`.
template <Layer layer = Layer::over> inline void blend(quint32& dst, quint32 color, quint32 coverage)
{
    const quint32 s = coverage >= 255 ? color : byteMul(color, coverage);
    if (s == 0)
        return;
    if constexpr (layer == Layer::over)
        dst = s + byteMul(dst, 255 - (s >> 24));
    else
        dst = dst + byteMul(s, 255 - (dst >> 24));
}

// The colour of every column of a target under a paint that varies along x only (a
// horizontal gradient) or not at all (a solid colour).
class Columns {
public:
    Columns() = default;
    explicit Columns(quint32 solid);
    // The gradient's colours at the centres of the columns 0 … width − 1 of a device on
    // which `toDevice` maps the gradient's coordinates, as the engine computes them.
    Columns(const QGradient& gradient, const QTransform& toDevice, int width);

    [[nodiscard]] quint32 at(int x) const
    {
        return m_colors.empty() ? m_solid : m_colors[size_t(std::clamp(x, 0, int(m_colors.size()) - 1))];
    }

    // The colours of columns x … x + n − 1, in place or copied into `scratch`.
    [[nodiscard]] const quint32* run(int x, int n, std::vector<quint32>& scratch) const;

private:
    std::vector<quint32> m_colors;
    quint32 m_solid = 0;
};

// A polyline one device pixel wide or less (the engine's cosmetic stroke: flat ends, one
// pixel, or an antialiased pair of pixels, per step along the major axis), in device
// coordinates. `opacity` (0…256) is the pen's width in device pixels times 256.
void hairline(QImage& target, const QPolygonF& line, const Columns& paint, int opacity, bool antialiased,
    Layer layer = Layer::over);

// The aliased fill of a closed polygon with the non-zero rule, as the engine scans it: the
// points rounded to 1/64 pixel, a pixel filled when its centre lies inside, an edge through
// a centre counting as inside on its right and bottom sides.
void fillPolygon(QImage& target, const QPolygonF& polygon, const Columns& paint, Layer layer = Layer::over);

// An axis-aligned rectangle, antialiased by the share of each pixel it covers.
void fillRect(QImage& target, const QRectF& rect, quint32 color);

// An ellipse, antialiased by the share of each pixel it covers (the engine's outline of an
// ellipse is a polygon of short chords, a little inside; a blurred drawing does not tell).
void fillEllipse(QImage& target, QPointF center, double rx, double ry, quint32 color);

// What a drawing of an image must match of the painter it stands for: whether its edges
// are antialiased, and whether the painter scales (which matters only for an image drawn at
// exactly its own size).
struct Painter {
    bool antialiased = true;
    bool scaled = false;
};

// `image` stretched over `rect` with bilinear filtering at `opacity` (0…256): what the
// engine draws for a smoothly scaled image. Antialiased, the edge pixels get the share the
// rectangle covers; aliased, the pixels whose centres it holds are drawn whole.
void drawScaled(QImage& target, const QImage& image, const QRectF& rect, int opacity, Painter painter);

// `image` laid over the target with its top-left corner at `at`, at `opacity` (0…256).
void drawImage(QImage& target, const QImage& image, QPoint at, int opacity = 256);

} // namespace Raster
