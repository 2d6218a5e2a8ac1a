#include "monitor/OrbitDial.h"

#include "design/paint/Radial.h"
#include "design/paint/Sprites.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Geometry.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>
#include <numbers>

namespace {

constexpr double glowMax = 11;

// Fills a stroke's outline a band of rows at a time: the raster engine hands a fill of more
// than about a hundred spans to worker threads and waits for them, which for a ring this size
// costs far more than filling the same spans three times over in one thread.
void fillInBands(QPainter& p, const QRectF& frame, const QPainterPath& outline, const QColor& color)
{
    constexpr double band = 24; // device rows, two spans each for a ring
    const double rows = band / Sprites::deviceScale(p);
    const QRectF bounds = outline.boundingRect() & frame;
    p.save();
    for (double y = bounds.top(); y < bounds.bottom(); y += rows) {
        p.setClipRect(QRectF(bounds.left() - 1, y, bounds.width() + 2, rows));
        p.fillPath(outline, color);
    }
    p.restore();
}

QPainterPath outlineOf(const QPainterPath& path, const QPen& pen)
{
    QPainterPathStroker stroker(pen);
    return stroker.createStroke(path);
}

Radial::Gradient glow(QPointF center, double radius, const QColor& color, double opacity)
{
    return { center, radius, { { 0, Color::withOpacity(color, opacity) }, { 1, Color::withOpacity(color, 0) } } };
}

} // namespace

OrbitDial::OrbitDial(const QList<Orb>& bodies, QWidget* parent)
    : AnimatedWidget(fps, parent)
    , m_bodies(bodies)
{ }

void OrbitDial::setBodies(const QList<Orb>& bodies)
{
    if (bodies == m_bodies)
        return;
    m_bodies = bodies;
    update();
}

double OrbitDial::radius(QSizeF size)
{
    return std::min(size.width(), size.height()) / 2 - 6;
}

double OrbitDial::orbitRadius(double outer, int index)
{
    return (1 - 0.24 * index) * outer;
}

double OrbitDial::clamped(double fraction)
{
    if (std::isnan(fraction))
        return 0.001;
    return fraction >= 1 ? 1 : std::max(fraction, 0.001);
}

QPointF OrbitDial::endPoint(double r, double clampedFraction)
{
    const double theta = clampedFraction * 2 * std::numbers::pi - std::numbers::pi / 2;
    return { r * std::cos(theta), r * std::sin(theta) };
}

double OrbitDial::glowRadius(int index, double t)
{
    // Reduced to one turn first: the sine of a number near 10^9 takes its slow path.
    return 9 + 2 * std::sin(std::fmod(index + 2 * t, 2 * std::numbers::pi));
}

void OrbitDial::paintTracks(QPainter& p, const QRectF& frame, qsizetype orbits)
{
    const double outer = radius(frame.size());
    if (!Geometry::drawable(frame) || !(outer > 0))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = frame.center();
    const double halo = planetGlowRadius(outer);
    Radial::disc(p, c, halo, glow(c, halo, DS::primary(), 0.35));
    const double planet = planetRadius(outer);
    p.setPen(QPen(DS::primary(), 1.5));
    p.setBrush(DS::surface());
    p.drawEllipse(c, planet, planet);

    QPen track(Color::white(0.07), 1, Qt::CustomDashLine, Qt::FlatCap);
    track.setDashPattern({ 2, 4 });
    track.setMiterLimit(10);
    p.setPen(track);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < orbits; ++i) {
        const double r = orbitRadius(outer, i);
        if (r > 0)
            p.drawEllipse(c, r, r);
    }
    p.restore();
}

void OrbitDial::paintArcs(QPainter& p, const QRectF& frame, const QList<Orb>& bodies)
{
    const double outer = radius(frame.size());
    if (!Geometry::drawable(frame) || !(outer > 0))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = frame.center();
    // A track lies under the arcs of its own orbit only: the orbits are 0.24 R apart.
    for (int i = 0; i < bodies.size(); ++i) {
        const double r = orbitRadius(outer, i);
        if (!(r > 0))
            continue;
        const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
        // Clockwise on screen from 12 o'clock: Qt counts angles the other way.
        QPainterPath arc;
        arc.arcMoveTo(circle, 90);
        arc.arcTo(circle, 90, -clamped(bodies[i].fraction) * 360);
        const QPen pen(Color::withOpacity(bodies[i].color, 0.85), 2.5, Qt::SolidLine, Qt::RoundCap);
        fillInBands(p, frame, outlineOf(arc, pen), pen.color());
    }
    p.restore();
}

void OrbitDial::paintMoving(QPainter& p, const QRectF& frame, const QList<Orb>& bodies, double t)
{
    const double outer = radius(frame.size());
    if (!Geometry::drawable(frame) || !(outer > 0))
        return;
    // A bead's glow reaches at most 11 points, less than the room between orbits: each orbit's
    // moving parts touch nothing of the next one's, so they may all be drawn after the still
    // parts, in the same order.
    for (int i = 0; i < bodies.size(); ++i) {
        const double r = orbitRadius(outer, i);
        if (!(r > 0))
            continue;
        const QPointF end = frame.center() + endPoint(r, clamped(bodies[i].fraction));
        const double g = glowRadius(i, t);
        Radial::disc(p, end, g, glow(end, g, bodies[i].color, 0.55));
        Sprites::disc(p, end, 3.5, Qt::white);
    }
}

void OrbitDial::paint(QPainter& p, const QRectF& frame, const QList<Orb>& bodies, double t, Cache* cache)
{
    if (!Geometry::drawable(frame))
        return;
    if (!cache) {
        paintTracks(p, frame, bodies.size());
        paintArcs(p, frame, bodies);
        paintMoving(p, frame, bodies, t);
        return;
    }
    const double scale = Sprites::deviceScale(p);
    const QRectF local(QPointF(0, 0), frame.size());
    const auto layer = [&] {
        QImage image((frame.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        return image;
    };
    const bool resized = cache->size != frame.size() || cache->scale != scale;
    if (resized || cache->orbits != bodies.size() || cache->tracks.isNull()) {
        cache->tracks = layer();
        QPainter tracks(&cache->tracks);
        paintTracks(tracks, local, bodies.size());
        cache->orbits = bodies.size();
        cache->still = QImage();
    }
    if (resized || cache->still.isNull() || cache->bodies != bodies) {
        cache->still = cache->tracks.copy();
        QPainter still(&cache->still);
        paintArcs(still, local, bodies);
        cache->bodies = bodies;
    }
    cache->size = frame.size();
    cache->scale = scale;
    p.drawImage(frame.topLeft(), cache->still);
    paintMoving(p, frame, bodies, t);
}

QRegion OrbitDial::damage(const QRectF& frame, const QList<Orb>& bodies)
{
    QRegion region;
    const double outer = radius(frame.size());
    if (!Geometry::drawable(frame) || !(outer > 0))
        return region;
    for (int i = 0; i < bodies.size(); ++i) {
        const QPointF end = frame.center() + endPoint(orbitRadius(outer, i), clamped(bodies[i].fraction));
        const double reach = glowMax + 1;
        region += QRectF(end.x() - reach, end.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
    }
    return region;
}

void OrbitDial::frame()
{
    update(damage(rect(), m_bodies));
}

void OrbitDial::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, rect(), m_bodies, now(), &m_cache);
}
