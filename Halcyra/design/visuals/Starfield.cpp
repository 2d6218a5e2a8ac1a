/*
 * Draws a fixed set of random stars, made once per widget, twinkling on the clock, and a shooting
 * star placed by the clock alone. The static functions take stars, brightness and time as
 * arguments, so any painter can draw a field. On each tick frame() has Frames invalidate only the
 * star squares and the old and new streak; paintEvent then redraws, skipping stars outside the
 * repaint region's bounds.
 */
#include "design/visuals/Starfield.h"

#include "design/paint/Sprites.h"
#include "design/theme/Color.h"
#include "design/theme/Fract.h"
#include "design/theme/Geometry.h"
#include "design/theme/Shapes.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>
#include <numbers>

// Delegates to the generator constructor with the system's random source.
Starfield::Starfield(double brightness, QWidget* parent)
    : Starfield(brightness, *QRandomGenerator::system(), parent)
{ }

Starfield::Starfield(double brightness, QRandomGenerator& random, QWidget* parent)
    : AnimatedWidget(24, parent)
    , m_brightness(brightness)
    , m_stars(makeStars(random))
{ }

void Starfield::setBrightness(double brightness)
{
    m_brightness = brightness;
    update();
}

// bounded(steps + 1) yields k in 0…2^53 inclusive; every such k and 2^53 are exact doubles, so k =
// 2^52 gives exactly the midpoint.
double Starfield::uniform(QRandomGenerator& random, double low, double high)
{
    constexpr quint64 steps = quint64(1) << 53;
    const quint64 k = random.bounded(steps + 1);
    return low + (high - low) * double(k) / double(steps);
}

// The phase tops out at 6.28, just under one turn of 2π.
QList<StarPoint> Starfield::makeStars(QRandomGenerator& random)
{
    QList<StarPoint> stars;
    stars.reserve(count);
    for (int i = 0; i < count; ++i) {
        StarPoint s {};
        s.x = uniform(random, 0, 1);
        s.y = uniform(random, 0, 1);
        s.r = uniform(random, 0.35, 1.3);
        s.phase = uniform(random, 0, 6.28);
        s.speed = uniform(random, 0.3, 1.5);
        stars << s;
    }
    return stars;
}

double Starfield::starOpacity(const StarPoint& star, double brightness, double t)
{
    // The product is reduced to one turn first: at today's clock the sine's own reduction
    // of a number near 10^9 takes its slow path, 150 times a frame.
    const double turn = std::fmod(star.speed * t, 2 * std::numbers::pi);
    const double alpha = ((std::sin(turn + star.phase) * 0.5 + 0.5) * 0.6 + 0.2) * brightness;
    return 0.75 * alpha;
}

// Infinite or NaN time gives an invisible meteor. c is the position within an 11-second period,
// and the streak shows only in its first 1.1 s. n counts periods, so r1 and r2 hold for one flight
// and change for the next. With l = 0.18·w (w = 1000: l = 180) the head moves 288 right and 108
// down over the flight, the tail trails 99 left and 36 up, and the head's opacity falls linearly
// from 0.85·brightness to 0.
Starfield::Meteor Starfield::meteor(QSizeF size, double brightness, double t)
{
    Meteor m;
    if (!std::isfinite(t))
        return m;
    const double c = std::fmod(t, period);
    // fmod keeps the sign of t; times before the reference date have no shooting star.
    if (!(c >= 0 && c < flight))
        return m;
    const double n = std::floor(t / period);
    const double r1 = fract(std::sin(12.9898 * n) * 43758.5453);
    const double r2 = fract(std::sin(78.233 * n) * 12345.678);
    const double g = c / flight;
    const double w = size.width();
    const double h = size.height();
    const double l = 0.18 * w;
    m.visible = true;
    m.head = QPointF(1.6 * l * g + (0.6 * r1 + 0.1) * w, 0.6 * l * g + 0.45 * r2 * h);
    m.tail = QPointF(m.head.x() - 0.55 * l, m.head.y() - 0.2 * l);
    m.headOpacity = (1 - g) * 0.85 * brightness;
    return m;
}

// A one-point margin beyond the radius; toAlignedRect rounds outward so antialiased edge pixels
// stay inside. r = 1.3 gives a 4.6-point square before rounding.
QRect Starfield::starSquare(const QRectF& frame, const StarPoint& s)
{
    const QPointF c(frame.left() + s.x * frame.width(), frame.top() + s.y * frame.height());
    return QRectF(c.x() - s.r - 1, c.y() - s.r - 1, 2 * s.r + 2, 2 * s.r + 2).toAlignedRect();
}

// The save and restore leave the caller's painter as it was. Stars at or below 0.002 opacity, or
// NaN, are skipped. The streak's gradient runs from clear at the tail to the head's opacity.
void Starfield::paint(QPainter& p, const QRectF& frame, const QList<StarPoint>& stars, double brightness, double t,
    double opacity, const QRegion* only)
{
    if (!Geometry::drawable(frame) || !std::isfinite(t))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double w = frame.width();
    const double h = frame.height();
    // The painter clips to the region; a star outside its bounds is not even looked at.
    const QRect reach = only ? only->boundingRect() : QRect();
    for (const StarPoint& s : stars) {
        if (only && !reach.intersects(starSquare(frame, s)))
            continue;
        const double a = starOpacity(s, brightness, t) * opacity;
        if (!(a > 0.002))
            continue;
        Sprites::disc(p, QPointF(frame.left() + s.x * w, frame.top() + s.y * h), s.r, Color::white(a));
    }
    const Meteor m = meteor(frame.size(), brightness, t);
    if (m.visible && m.headOpacity * opacity > 0) {
        const QPointF origin = frame.topLeft();
        QLinearGradient g(origin + m.tail, origin + m.head);
        g.setColorAt(0, Color::white(0));
        g.setColorAt(1, Color::white(m.headOpacity * opacity));
        p.setPen(Shapes::stroke(g, 1.3));
        p.drawLine(origin + m.tail, origin + m.head);
    }
    p.restore();
}

// The union of all star squares; empty for a frame that cannot be drawn.
QRegion Starfield::starsDamage(const QRectF& frame, const QList<StarPoint>& stars)
{
    QRegion region;
    if (!Geometry::drawable(frame))
        return region;
    for (const StarPoint& s : stars)
        region += starSquare(frame, s);
    return region;
}

// normalized because the tail lies above and left of the head; the 2-point margin exceeds half the
// 1.3 pen plus its antialiased edge.
QRect Starfield::meteorDamage(const QRectF& frame, double brightness, double t)
{
    const Meteor m = meteor(frame.size(), brightness, t);
    if (!m.visible || !Geometry::drawable(frame))
        return {};
    return QRectF(m.tail, m.head).normalized().translated(frame.topLeft()).adjusted(-2, -2, 2, 2).toAlignedRect();
}

// The first call always computes the squares, since a default QSize matches no widget size. The
// previous streak is invalidated so its old place is erased, then the new one, and the new rect is
// kept for the next tick.
void Starfield::Frames::frame(QWidget& widget, const QList<StarPoint>& stars, double brightness, double t)
{
    // Only the stars' squares and the streak change: widgets above the field repaint those
    // small areas, not the whole window. The squares stay put while the size does.
    const QRectF area = widget.rect();
    if (widget.size() != m_size) {
        m_size = widget.size();
        m_stars = starsDamage(area, stars);
    }
    widget.update(m_stars);
    const QRect meteor = meteorDamage(area, brightness, t);
    if (!m_lastMeteor.isEmpty())
        widget.update(m_lastMeteor);
    if (!meteor.isEmpty())
        widget.update(meteor);
    m_lastMeteor = meteor;
}

void Starfield::frame()
{
    m_frames.frame(*this, m_stars, m_brightness, now());
}

// The event's region limits the stars drawn to those reaching its bounds; opacity stays at 1.
void Starfield::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    paint(p, rect(), m_stars, m_brightness, now(), 1, &event->region());
}
