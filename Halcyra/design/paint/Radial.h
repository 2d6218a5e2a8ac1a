#pragma once

#include <QGradientStops>
#include <QPointF>

class QPainter;

// Discs filled with a radial gradient, as the visuals draw a dozen of them every frame. The
// painter hands a gradient fill of more than a few dozen spans to worker threads and waits
// for them, which on a busy machine costs many times the drawing; here the disc is computed
// pixel by pixel into a buffer of its own size and copied in one call. Painters that rotate,
// shear or stretch, or that draw on something other than pixels at their own ratio, get the
// painter's own fill. Main thread (the buffer is shared).
namespace Radial {

struct Gradient {
    QPointF center; // in the painter's coordinates
    double radius = 0; // where the last stop lies
    QGradientStops stops; // positions 0…1 along the radius; the ends hold beyond them
};

// Fills the circle of `radius` about `center` with `gradient`, antialiased at its edge.
void disc(QPainter& painter, QPointF center, double radius, const Gradient& gradient);

} // namespace Radial
