#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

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

// How far a blur of deviation `sigma` visibly spreads: three deviations.
[[nodiscard]] double spread(double sigma);

// Paints the shadow of a rounded rectangle (corner radius clamped to half the shorter
// side) with colour `color`, blurred by `sigma`, moved by `offset`. The blurred corners
// are cached per radius, deviation, colour and scale; the sides are stretched from them,
// so resizing a card costs no blur.
void roundedShadow(QPainter& painter, const QRectF& rect, double radius, double sigma, const QColor& color,
                   QPointF offset);

// The number of shadow images made so far (for tests of the cache).
[[nodiscard]] int shadowCacheMisses();

} // namespace Blur
