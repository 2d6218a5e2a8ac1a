#pragma once

#include "core/SizeEntry.h"
#include "design/visuals/OrbitGeometry.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>

class QPainter;

// How the orbit map draws a frame: the three orbits, the planets behind the sun, the sun
// with the folder's total and name, then the planets in front. Pure functions of the scene,
// the frame and the time; main thread (they draw text).
namespace OrbitPaint {

// What a frame shows.
struct Scene {
    QList<SizeEntry> entries; // the folder's children, in the page's order
    QSet<QString> selected; // ids (paths) of the ticked children
    QString centerName; // the name on the sun
    qint64 total = 0; // the byte count on the sun
    std::optional<QString> hover; // id of the planet under the pointer
};

// The colours besides the theme's tokens: the body of a planet that is a file, and the
// darkest shade of every planet.
[[nodiscard]] QColor fileColor();
[[nodiscard]] QColor shadowColor();

// How bright a planet is drawn at a depth: 0.5 at the very back, 1 at the very front.
[[nodiscard]] double shade(double depth);
// Whether a planet carries its name and size: the five largest, and any selected or
// under the pointer.
[[nodiscard]] bool labelled(const OrbitPlaced& planet, const Scene& scene);

// One planet: halo, shaded body lit from the upper left, the largest one's ring, the
// outline of a selected or hovered one, and its labels.
void drawPlanet(QPainter& painter, const OrbitPlaced& planet, const Scene& scene);
// The sun at centre `c` with radius `radius`: corona, disc, sparkle, total and name.
void drawSun(QPainter& painter, QPointF c, double radius, const Scene& scene);
// A whole frame into `frame`, `t` seconds after the map was first shown.
void paint(QPainter& painter, const QRectF& frame, const Scene& scene, double t);

} // namespace OrbitPaint
