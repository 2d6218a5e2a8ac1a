#pragma once

#include "core/SizeEntry.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// Where the orbit map puts a folder's children: the twelve largest as planets on three
// elliptic orbits around the folder's sun, moving at constant speeds. Everything is a pure
// function of the entries, the view's size and the time since the map was first shown, so
// the map keeps no per-frame state. Coordinates are the view's points, y downward; angles
// in radians. Any thread.

// One planet of the orbit map: the child it stands for, its radius before scaling (6 to 30
// points), its orbit (0 inner, 1 middle, 2 outer), its angle at t = 0 and its place among
// the planets (0 for the largest).
struct OrbitBody {
    SizeEntry entry;
    double r = 0;
    int orbit = 0;
    double phase = 0;
    int rank = 0;
};

// One planet placed at a moment: its centre in the view, the sine of its angle (−1 farthest
// back, 1 farthest front) and the factor applied to `r` when drawing and hit-testing.
struct OrbitPlaced {
    OrbitBody body;
    QPointF p;
    double depth = 0;
    double scale = 1;

    [[nodiscard]] double radius() const { return body.r * scale; }
};

namespace OrbitGeometry {

struct Orbit {
    double factor; // of the room for the orbits
    double speed; // radians per second
    int capacity; // planets it carries
};
inline constexpr std::array<Orbit, 3> orbits { { { 0.42, 0.11, 3 }, { 0.70, 0.07, 4 }, { 0.97, 0.045, 5 } } };
inline constexpr int maxPlanets = 12;

// The planets for a folder's children: the twelve largest of size above 0, largest first,
// three on the inner orbit, four on the middle one and five on the outer one, each orbit's
// set spread evenly and turned 0.9 rad further than the one inside it.
[[nodiscard]] std::vector<OrbitBody> bodies(const QList<SizeEntry>& entries);

struct Layout {
    QPointF center;
    double sunRadius = 0;
    std::vector<OrbitPlaced> planets; // in the order of the bodies
    std::array<QSizeF, 3> orbits; // semi-axes (rx, ry), inner first
};
// The planets placed in a view of `size` at `t` seconds since the map was first shown.
[[nodiscard]] Layout layout(const std::vector<OrbitBody>& bodies, QSizeF size, double t);

// The planets in drawing order: those behind the sun (depth below 0), then those in front,
// each part from back to front (stable). `front` receives the index where the front part
// begins: the sun is drawn just before it.
[[nodiscard]] std::vector<const OrbitPlaced*> drawingOrder(const Layout& layout, size_t* front);

// What lies under a point, as drawn: a planet in front of the sun, the sun's disc, a planet
// behind the sun, or nothing. A planet is hit within its scaled radius plus 4 points, edge
// included; where planets overlap the one in front wins.
struct Hit {
    enum class Kind { none, planet, sun } kind = Kind::none;
    SizeEntry entry; // the planet's, for a planet
};
[[nodiscard]] Hit hit(const Layout& layout, QPointF point);

// What a click at a point does: tap a planet, tap the middle (within a tenth of the view's
// smaller side from its centre, or on the sun's disc), or nothing.
struct Click {
    enum class Kind { none, planet, center } kind = Kind::none;
    SizeEntry entry;
};
[[nodiscard]] Click click(const Layout& layout, QSizeF size, QPointF point);
[[nodiscard]] bool inCenterZone(QSizeF size, QPointF point);

// A name of 19 or more characters as its first 16 and "…"; shorter names unchanged.
// Characters are counted as the user sees them: a letter with its combining marks, or an
// emoji sequence, counts once and is never cut.
[[nodiscard]] QString shortName(const QString& name);

} // namespace OrbitGeometry
