#include "design/theme/Shapes.h"

#include "design/theme/Geometry.h"

#include <array>
#include <cmath>
#include <numbers>

namespace Shapes {

namespace {

// How far along each edge a continuous corner reaches, in radii, and the exponent of the
// superellipse quadrant that draws it.
constexpr double reach = 1.528665;
constexpr double exponent = 3.3;
constexpr int steps = 12;

// Points of one corner quadrant, from the vertical edge to the horizontal one, as offsets
// (0…1 of the reach) from the rectangle's corner.
const std::array<QPointF, steps + 1>& quadrant()
{
    static const std::array<QPointF, steps + 1> points = [] {
        std::array<QPointF, steps + 1> made;
        for (int i = 0; i <= steps; ++i) {
            const double theta = std::numbers::pi / 2 * i / steps;
            const double c = std::pow(std::max(0.0, std::cos(theta)), 2 / exponent);
            const double s = std::pow(std::max(0.0, std::sin(theta)), 2 / exponent);
            made[size_t(i)] = QPointF(1 - c, 1 - s);
        }
        return made;
    }();
    return points;
}

} // namespace

double continuousReach(double radius)
{
    return radius * reach;
}

QPainterPath continuousRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    if (!Geometry::drawable(rect))
        return path;
    const double limit = std::min(rect.width(), rect.height()) / 2;
    const double l = Geometry::clamp(radius * reach, 0, limit, 0);
    if (l <= 0) {
        path.addRect(rect);
        return path;
    }
    // Corner origins and the directions in which their edges run, clockwise from top-left.
    struct Corner {
        QPointF at;
        double dx, dy;
    };
    const std::array<Corner, 4> corners = { { { rect.topLeft(), 1, 1 }, { rect.topRight(), -1, 1 },
        { rect.bottomRight(), -1, -1 }, { rect.bottomLeft(), 1, -1 } } };
    const auto& q = quadrant();
    for (size_t c = 0; c < corners.size(); ++c) {
        const Corner& k = corners[c];
        for (int i = 0; i <= steps; ++i) {
            // Top-left and bottom-right run from the vertical edge to the horizontal one;
            // the other two the other way round, so the outline stays clockwise.
            const QPointF o = q[size_t(c % 2 == 0 ? i : steps - i)];
            const QPointF p(k.at.x() + k.dx * o.x() * l, k.at.y() + k.dy * o.y() * l);
            if (c == 0 && i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
    }
    path.closeSubpath();
    return path;
}

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    if (!Geometry::drawable(rect))
        return path;
    const double r = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, r, r);
    return path;
}

} // namespace Shapes
