/*
 * Draws the logo with QPainter, both as a fixed-size widget and through static functions that
 * other widgets and the menu-bar icon use. draw centres and tilts the frame, then paints back to
 * front: the far halves of the rings, the far parts of the sparks, the planet, the near halves and
 * near sparks, and last the pulsing star at the outer ring's end. That order is what lets the
 * rings pass behind and in front of the planet. Spark positions and the star's pulse are pure
 * functions of time. The ring polylines and the unit star are kept in per-thread caches, so a
 * frame does not rebuild them.
 */
#include "design/visuals/OrbitMark.h"

#include "design/paint/Sprites.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Geometry.h"
#include "design/theme/Shapes.h"
#include "design/theme/Symbols.h"

#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

struct Palette {
    QColor deep, glow, accent, planet, star, spark;
    bool fillPlanet;
};

Palette paletteFor(bool mono)
{
    // In mono the planet is not filled, so only its outline shows and the rings behind it stay
    // visible; every colour is white at some opacity, which suits a mask image.
    if (mono)
        return { Color::white(0.55), Qt::white, Qt::white, Qt::transparent, Qt::white, Qt::white, false };
    return { DS::primaryDeep(), DS::glow(), DS::primary(), DS::surface(), DS::text(), DS::glow(), true };
}

// The ring halves of the logos on screen, made once per size: a frame strokes them without
// making them again.
const QPolygonF& ring(double rx, double ry, double from, double to)
{
    // The default radius of -1 keeps an unused slot from matching any of the positive radii draw
    // asks for.
    struct Entry {
        double rx = -1, ry = -1, from = 0, to = 0;
        QPolygonF points;
    };
    // A 16-slot round-robin cache per thread. A returned reference stays valid until 16 more
    // misses on the same thread overwrite its slot. Keys compare exactly, so radii that differ by
    // a rounding error are stored as separate entries.
    thread_local std::array<Entry, 16> entries;
    thread_local size_t next = 0;
    for (const Entry& e : entries) {
        if (e.rx == rx && e.ry == ry && e.from == from && e.to == to)
            return e.points;
    }
    // On a miss the slot after the last one filled is overwritten, which is the oldest one once
    // all 16 are in use.
    Entry& e = entries[next++ % entries.size()];
    e = { rx, ry, from, to, OrbitMark::ringPoints(rx, ry, from, to) };
    return e.points;
}

// The star with arms of 1 about the origin, scaled where it is drawn.
const QPainterPath& unitStar()
{
    thread_local const QPainterPath path = OrbitMark::star(QPointF(0, 0), 1);
    return path;
}

} // namespace

OrbitMark::OrbitMark(double size, bool animated, bool fast, bool mono, QWidget* parent)
    : AnimatedWidget(30, parent)
    , m_style { std::isfinite(size) && size > 0 ? size : 30, animated, fast, mono }
{
    const int side = Geometry::pixels(m_style.size);
    setFixedSize(side, side);
    setAnimating(m_style.animated);
}

void OrbitMark::setFast(bool fast)
{
    m_style.fast = fast;
    update();
}

void OrbitMark::setAnimated(bool animated)
{
    m_style.animated = animated;
    setAnimating(animated);
}

QPolygonF OrbitMark::ringPoints(double rx, double ry, double from, double to)
{
    // The 49 points cover both ends, in 48 equal steps; for example from π to 2π each step is
    // π/48. With y pointing down, angles 0…π lie below the centre and form the near half.
    QPolygonF points(49);
    for (int i = 0; i <= 48; ++i) {
        const double theta = from + i * (to - from) / 48;
        points[i] = QPointF(rx * std::cos(theta), ry * std::sin(theta));
    }
    return points;
}

QPainterPath OrbitMark::ringPath(double rx, double ry, double from, double to)
{
    QPainterPath path;
    path.addPolygon(ringPoints(rx, ry, from, to));
    return path;
}

QPainterPath OrbitMark::star(QPointF c, double arm)
{
    QPainterPath path;
    // Starts at the top tip. Each quadTo uses the centre as its control point, which bends the
    // sides inward; all four tips lie `arm` from the centre.
    path.moveTo(c.x(), c.y() - arm);
    path.quadTo(c, QPointF(c.x() + arm, c.y()));
    path.quadTo(c, QPointF(c.x(), c.y() + arm));
    path.quadTo(c, QPointF(c.x() - arm, c.y()));
    path.quadTo(c, QPointF(c.x(), c.y() - arm));
    return path;
}

std::array<OrbitMark::Spark, 3> OrbitMark::sparks(double t, bool animated, bool fast)
{
    // Fixed progress values used when the logo is still, so its sparks keep the same places.
    static constexpr std::array<double, 3> still = { 0.25, 0.55, 0.8 };
    const double time = std::isfinite(t) ? t : 0;
    const double speed = fast ? 0.42 : 0.15;
    std::array<Spark, 3> out {};
    for (size_t k = 0; k < 3; ++k) {
        double u = still[k];
        if (animated) {
            // The sparks are spaced a third of a cycle apart; only the fractional part of raw is
            // kept as progress.
            const double raw = time * speed + double(k) / 3;
            const double v = raw - std::trunc(raw);
            // trunc leaves a negative fraction for negative time; adding 1 keeps u in [0, 1). For
            // example raw = -0.25 gives v = -0.25 and u = 0.75.
            u = v < 0 ? v + 1 : v;
        }
        // The easing is 65% linear and 35% smoothstep, with e = 0 at u = 0 and e = 1 at u = 1; at
        // u = 0.5 both parts give 0.5, so e = 0.5.
        const double e = 0.65 * u + 0.35 * u * u * (3 - 2 * u);
        // As u runs from 0 to 1 the angle falls from startAngle to 0, which is where the star
        // sits; at u = 0.5 it is half of startAngle.
        out[k] = { (1 - e) * startAngle, u };
    }
    return out;
}

double OrbitMark::fade(double u)
{
    // Brightness rises over the first 12% of the run and dips near the end without reaching zero:
    // u = 0.06 gives 0.5, u = 0.96 gives 0.65 and u = 1 gives 0.15.
    return std::min(u / 0.12, 1.0) * std::min((1 - u) / 0.08 + 0.15, 1.0);
}

OrbitMark::Pulse OrbitMark::pulse(const std::array<Spark, 3>& sparks, double t, bool animated)
{
    // A still logo keeps scale 1 and no flash.
    if (!animated)
        return {};
    double flash = 0;
    for (const Spark& s : sparks) {
        // These are Gaussian bumps: one peaks as a spark reaches the star at u = 1, with width
        // 0.05. A weaker one, at 0.6 weight, peaks as a run restarts at u = 0, near the star's
        // side of the ring.
        const double arrive = (1 - s.u) / 0.05;
        const double leave = s.u / 0.06;
        flash += std::exp(-arrive * arrive) + 0.6 * std::exp(-leave * leave);
    }
    const double c = std::min(flash, 1.0);
    const double time = std::isfinite(t) ? t : 0;
    // The base scale breathes by ±0.08 and the flash adds up to 0.35. fmod keeps the sine's
    // argument small even for a large absolute clock.
    return { 1 + 0.08 * std::sin(std::fmod(2.4 * time, 2 * pi)) + 0.35 * c, c };
}

void OrbitMark::drawSparks(QPainter& p, const Style& style, double w, double rx, double ry, double t, bool front)
{
    const Palette palette = paletteFor(style.mono);
    // An animated spark trails 14 points behind it; a still one draws only its head.
    const int trail = style.animated ? 14 : 0;
    for (const Spark& spark : sparks(t, style.animated, style.fast)) {
        const double f = fade(spark.u);
        for (int m = trail; m >= 0; --m) {
            // Sparks move toward smaller angles, so tail points sit at larger ones. Points past
            // startAngle are skipped so no tail shows before the run begins.
            const double theta = spark.a + 0.06 * m;
            if (theta > startAngle)
                continue;
            // sin > 0 is the lower half in painter coordinates, the near side. draw calls this
            // twice, and each call draws only its own half.
            const bool near = std::sin(theta) > 0;
            if (near != front)
                continue;
            const double df = near ? 1 : 0.55;
            const QPointF at(rx * std::cos(theta), ry * std::sin(theta));
            if (m >= 1) {
                // The tail shrinks and fades: q goes from 14/15 at m = 1 to 1/15 at m = 14, and
                // the opacity falls with q squared.
                const double q = 1 - m / 15.0;
                Sprites::disc(
                    p, at, 0.022 * q * w * (0.8 + 0.2 * df), Color::withOpacity(palette.spark, 0.55 * q * q * f * df));
                continue;
            }
            const double opacity = f * df;
            const double radius = 0.032 * w * (0.8 + 0.2 * df);
            // The halo only appears in colour and at widths above 40.
            if (!style.mono && w > 40)
                Sprites::glow(p, at, 3.2 * radius, Color::withOpacity(palette.spark, 0.55 * opacity));
            Sprites::disc(p, at, radius, Color::white(opacity));
        }
    }
}

void OrbitMark::draw(QPainter& p, const Style& style, QSizeF size, double t)
{
    const double s = std::min(size.width(), size.height());
    // The negated test also rejects NaN, which a plain s <= 0 would let through.
    if (!(s > 0) || !std::isfinite(s))
        return;
    const Palette palette = paletteFor(style.mono);
    // The line width is 3.5% of the side, but never below 1; at 18 it comes to 0.63, which is
    // raised to 1.
    const double lw = std::max(0.035 * s, 1.0);
    // The inner ring is dropped only for mono at 24 or less, and sparks at 24 or less in any
    // style. The 18-point menu-bar logo therefore has neither.
    const bool innerRing = !(style.mono && s <= 24);
    const bool withSparks = s > 24;
    const double orx = 0.42 * s, ory = 0.118 * s;
    const double irx = 0.31 * s, iry = 0.085 * s;
    auto strokeRing = [&](double rx, double ry, double from, double to, const QColor& color, double width) {
        Sprites::polyline(p, ring(rx, ry, from, to), color, width);
    };

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(size.width() / 2, size.height() / 2);
    // Every ring, spark and star coordinate below lies in this centred frame, rotated by tilt
    // (converted from radians to degrees).
    p.rotate(tilt * 180 / pi);
    // The far halves, π…2π above the centre, go first so the planet covers them.
    if (innerRing)
        strokeRing(irx, iry, pi, 2 * pi, Color::withOpacity(palette.deep, 0.45), 0.55 * lw);
    strokeRing(orx, ory, pi, 2 * pi, palette.deep, 0.75 * lw);
    if (withSparks)
        drawSparks(p, style, s, orx, ory, t, false);
    if (palette.fillPlanet) {
        p.setPen(Qt::NoPen);
        p.setBrush(palette.planet);
        p.drawEllipse(QPointF(0, 0), 0.2 * s, 0.2 * s);
    }
    Sprites::ellipse(p, QPointF(0, 0), 0.2 * s, 0.2 * s, palette.accent, lw);
    if (innerRing)
        strokeRing(irx, iry, 0, pi, Color::withOpacity(palette.glow, 0.45), 0.55 * lw);
    strokeRing(orx, ory, 0, pi, palette.glow, lw);
    if (withSparks)
        drawSparks(p, style, s, orx, ory, t, true);

    // The pulse is built from the same sparks at t as drawSparks places, so the flash lines up
    // with a spark reaching the star.
    const Pulse pl = pulse(sparks(t, style.animated, style.fast), t, style.animated);
    const QPointF starAt(orx, 0);
    if (style.animated && !style.mono && s > 40)
        Sprites::glow(
            p, starAt, 0.2 * s * (0.6 * pl.flash + 0.7), Color::withOpacity(DS::glow(), 0.35 * pl.flash + 0.35));
    p.setPen(Qt::NoPen);
    p.setBrush(palette.star);
    const double arm = 0.085 * s * pl.scale;
    p.translate(starAt);
    // Scaling the painter lets one cached unit star serve every size. The arm is 8.5% of the side
    // times the pulse scale.
    p.scale(arm, arm);
    p.drawPath(unitStar());
    p.restore();
}

void OrbitMark::draw(QPainter& p, const QRectF& frame, const Style& style, double t)
{
    if (!Geometry::drawable(frame))
        return;
    p.save();
    // Translating lets the size-based overload treat the frame's top-left as its origin.
    p.translate(frame.topLeft());
    draw(p, style, frame.size(), t);
    p.restore();
}

QImage OrbitMark::menuBarRendering()
{
    QImage image(36, 36, QImage::Format_ARGB32_Premultiplied);
    // A null image, for example after a failed allocation, is returned as it is so menuBarImage
    // can fall back.
    if (image.isNull())
        return image;
    // At ratio 2 the 36-pixel image covers 18 logical points, which matches the 18 × 18 frame
    // drawn below.
    image.setDevicePixelRatio(2);
    // A new QImage's pixels are not initialised, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    draw(p, QRectF(0, 0, 18, 18), Style { 18, false, false, true }, 0);
    return image;
}

QIcon OrbitMark::menuBarImage()
{
    QImage image = menuBarRendering();
    if (image.isNull())
        image = Symbols::image(Symbols::name("sparkles"), 18 / 1.2, DS::Weight::regular, Qt::white, 2);
    QIcon icon(QPixmap::fromImage(image));
    // Marked as a mask so the platform tints it to match the menu bar.
    icon.setIsMask(true);
    return icon;
}

void OrbitMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double side = m_style.size;
    // Centres the logo when the widget is larger than its style size.
    const QRectF frame((width() - side) / 2, (height() - side) / 2, side, side);
    draw(p, frame, m_style, m_style.animated ? now() : 0);
}
