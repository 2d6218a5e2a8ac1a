/*
 * Builds QColor values from packed 0xRRGGBB constants, scales opacity with clamping through
 * `Geometry::unit`, and blends two colours channel by channel in float.
 */
#include "design/theme/Color.h"

#include "design/theme/Geometry.h"

namespace Color {

QColor hex(quint32 rgb)
{
    return QColor::fromRgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

QColor withOpacity(const QColor& color, double opacity)
{
    QColor c = color;
    // Both the factor and the product are clamped: opacity 2 on alpha 0.5 gives 0.5, and a NaN
    // opacity gives 0.
    c.setAlphaF(float(Geometry::unit(color.alphaF() * Geometry::unit(opacity))));
    return c;
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    const auto lerp = [t](float x, float y) { return x + float(t) * (y - x); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
        lerp(a.alphaF(), b.alphaF()));
}

QColor white(double opacity)
{
    return withOpacity(Qt::white, opacity);
}

QColor black(double opacity)
{
    return withOpacity(Qt::black, opacity);
}

} // namespace Color
