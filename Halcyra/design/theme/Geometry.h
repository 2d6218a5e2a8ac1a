#pragma once

#include <QRectF>

#include <algorithm>
#include <cmath>

// Small numeric guards shared by the painted components: C++ leaves NaN in clamps and
// non-finite casts to int undefined or surprising, while the drawings want plain answers.
namespace Geometry {

// x clamped to lo…hi; a value that is not a number gives `nan`.
[[nodiscard]] inline double clamp(double x, double lo, double hi, double nan)
{
    if (std::isnan(x))
        return nan;
    return std::clamp(x, lo, hi);
}

// An opacity or fraction clamped to 0…1; not a number gives 0.
[[nodiscard]] inline double unit(double x)
{
    return clamp(x, 0.0, 1.0, 0.0);
}

// The integer part of a finite value within int's range; anything else gives `fallback`.
[[nodiscard]] inline int toInt(double x, int fallback = 0)
{
    if (!std::isfinite(x) || x >= 2147483647.0 || x <= -2147483648.0)
        return fallback;
    return int(x);
}

// A length in whole pixels, rounded up and kept within 0…16384 (the largest image the
// drawings make); not a number gives 0.
[[nodiscard]] inline int pixels(double length)
{
    if (!(length > 0))
        return 0;
    return length >= 16384 ? 16384 : int(std::ceil(length));
}

// True when a frame has room to draw anything.
[[nodiscard]] inline bool drawable(const QRectF& frame)
{
    return std::isfinite(frame.width()) && std::isfinite(frame.height()) && frame.width() > 0 && frame.height() > 0;
}

// A rectangle mirrored across the vertical centre line of `frame` (right-to-left layouts).
[[nodiscard]] inline QRectF mirrored(const QRectF& r, const QRectF& frame)
{
    return QRectF(frame.left() + frame.right() - r.right(), r.top(), r.width(), r.height());
}

} // namespace Geometry
