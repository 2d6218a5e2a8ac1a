#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

// The outlines the components fill and stroke.
namespace Shapes {

// A rounded rectangle with continuous corners: each corner eases into its edges instead of
// meeting them at a circle's tangent, reaching 1.53 radii along each edge and cutting the
// diagonal about as deep as a circular corner of the same radius. The radius is reduced
// where the rectangle is too small for it.
[[nodiscard]] QPainterPath continuousRect(const QRectF& rect, double radius);

// How far along each edge a continuous corner of `radius` reaches from the rectangle's corner.
[[nodiscard]] double continuousReach(double radius);

// A capsule: semicircular ends across the shorter side.
[[nodiscard]] QPainterPath capsule(const QRectF& rect);

// A stroke as the platform draws one by default: flat ends, mitred joins.
[[nodiscard]] inline QPen stroke(const QBrush& brush, double width)
{
    return QPen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

} // namespace Shapes
