#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <vector>

class QPainter;

// Gaussian blurs and the soft shadows made from them. Radii are the standard deviation of
// the blur in points, as the platform's blur and shadow radii are.
namespace Blur {

// Blurs an ARGB32 premultiplied image in place with a Gaussian of deviation `sigma`
// pixels, approximated by three box passes. Other formats and a sigma below 0.5 are left
// as they are.
void gaussian(QImage& image, double sigma);

// Scales the part `source` of `image` up into all of `target` (both ARGB32 premultiplied)
// with bilinear interpolation, in two separable passes; much cheaper than the painter's
// general transformed drawing when the factor is large.
void upscale(const QImage& image, const QRectF& source, QImage& target);

// The same scaling made in two steps: along x once, for every source row the target reaches,
// then along y for any part of the target, for a drawing made band by band. The buffers and
// the last taps are kept between uses.
class Upscaler {
public:
    // Prepares the scaling of the part `source` of `image` up to `size`, for the target
    // columns firstColumn … firstColumn + columns − 1.
    void prepare(const QImage& image, const QRectF& source, QSize size, int firstColumn, int columns);
    // Fills `target`, of the part's size, with the part `part` of the scaled image.
    void scale(const QRect& part, QImage& target) const;

    // For each target column (or row): the two source samples around its centre and the
    // weight of the second, in 256ths; and the taps of a whole side with what they are for.
    struct Tap {
        int a, b;
        quint32 w;
    };
    struct Taps {
        std::vector<Tap> taps;
        int count = -1, limit = -1;
        double start = 0, extent = 0;
    };

private:
    Taps m_columnTaps, m_rowTaps;
    std::vector<Tap> m_span;
    std::vector<quint32> m_block, m_tall, m_wide;
    std::vector<quint16> m_base, m_step;
    QSize m_size;
    int m_first = 0, m_firstColumn = 0, m_columns = 0;
    bool m_ready = false;
};

// How far a blur of deviation `sigma` visibly spreads: three deviations.
[[nodiscard]] double spread(double sigma);

// Paints the shadow of a rounded rectangle (corner radius clamped to half the shorter
// side) with colour `color`, blurred by `sigma`, moved by `offset`. The blurred corners
// are cached per radius, deviation, colour and scale; the sides are stretched from them,
// so resizing a card costs no blur. Parts lying wholly inside `hidden` (what an opaque
// caster covers) or outside the painter's clip are not drawn.
void roundedShadow(QPainter& painter, const QRectF& rect, double radius, double sigma, const QColor& color,
    QPointF offset, const QRectF& hidden = QRectF());

// The number of shadow images made so far (for tests of the cache).
[[nodiscard]] int shadowCacheMisses();

} // namespace Blur
