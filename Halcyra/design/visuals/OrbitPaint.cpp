/*
 * Paints the orbit map for one moment. paint asks OrbitGeometry for the layout at time t and
 * strokes the faint orbit ellipses. It then walks the planets in OrbitGeometry's drawing order and
 * slots the sun in at the index that call reports, so the sun covers the planets behind it and the
 * planets in front cover the sun. Each planet's brightness comes from its depth; its label,
 * outline and ring depend on its rank and on the scene's selection and hover. Nothing is kept
 * between calls.
 */
#include "design/visuals/OrbitPaint.h"

#include "core/Fmt.h"
#include "design/paint/Radial.h"
#include "design/paint/Sprites.h"
#include "design/paint/TextDraw.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Geometry.h"
#include "design/visuals/Entries.h"
#include "design/visuals/OrbitMark.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace OrbitPaint {

namespace {

constexpr double pi = std::numbers::pi;

// A circle filled with a radial gradient about `center`, from `inner` to `outer`: inside
// `inner` the first colour holds, and the colours are spaced evenly in between.
void radial(QPainter& p, QPointF circle, double radius, QPointF center, double inner, double outer,
    std::initializer_list<QColor> colors)
{
    // Zero, negative or NaN sizes draw nothing, which also avoids dividing by a zero `outer`.
    if (!(radius > 0) || !(outer > 0))
        return;
    Radial::Gradient gradient { center, outer, {} };
    const double from = inner / outer;
    // At least 2 so that a single colour does not divide by zero. For example, inner 0.5 and outer
    // 1.8 with two colours put the stops at about 0.278 and 1.
    const double steps = double(std::max<size_t>(colors.size(), 2) - 1);
    double i = 0;
    for (const QColor& c : colors)
        gradient.stops << QGradientStop(from + (1 - from) * i++ / steps, c);
    Radial::disc(p, circle, radius, gradient);
}

// A line of text with its top centre (or, with `centred`, its centre) at `at`.
void label(QPainter& p, const QString& text, const QFont& font, const QColor& color, QPointF at, bool centred)
{
    // The box is made large enough that the alignment alone positions the text.
    constexpr double room = 2000;
    p.setFont(font);
    p.setPen(color);
    // The non-centred box begins at at.y, so with AlignTop the text's top lies exactly there.
    const QRectF box = centred ? QRectF(at.x() - room, at.y() - room, 2 * room, 2 * room)
                               : QRectF(at.x() - room, at.y(), 2 * room, room);
    TextDraw::draw(p, box, Qt::AlignHCenter | (centred ? Qt::AlignVCenter : Qt::AlignTop), text);
}

} // namespace

QColor fileColor()
{
    return Color::hex(0x5FC8E8);
}

QColor shadowColor()
{
    return Color::hex(0x14143A);
}

double shade(double depth)
{
    // Maps depth -1…1 onto 0.5…1; depth 0 gives 0.75.
    return 0.5 + 0.25 * (depth + 1);
}

bool labelled(const OrbitPlaced& planet, const Scene& scene)
{
    const QString& id = planet.body.entry.id();
    // Ranks 0 to 4 are the five largest. Comparing an empty hover with an id gives false.
    return planet.body.rank < 5 || scene.selected.contains(id) || scene.hover == id;
}

void drawPlanet(QPainter& p, const OrbitPlaced& planet, const Scene& scene)
{
    const double rr = planet.radius();
    const double s = shade(planet.depth);
    const QPointF c = planet.p;
    const QString& id = planet.body.entry.id();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The halo holds its colour out to half the radius, then fades to transparent at 1.8 radii.
    radial(p, c, 1.8 * rr, c, 0.5 * rr, 1.8 * rr,
        { Color::withOpacity(DS::primary(), 0.22 * s), Color::withOpacity(DS::primary(), 0) });
    const QColor body = planet.body.entry.isDir ? DS::primary() : fileColor();
    // Moving the gradient centre up and left makes the light come from the upper left. Over 1.6
    // radii the four stops fall at 0, about 0.53, about 1.07 and 1.6 radii from that point, so the
    // shadow colour only reaches the lower-right edge.
    radial(p, c, rr, c - QPointF(0.35 * rr, 0.4 * rr), 0, 1.6 * rr,
        { Color::white(0.85 * s), Color::withOpacity(body, s), Color::withOpacity(DS::primaryDeep(), 0.85 * s),
            shadowColor() });
    // Only the largest planet gets a ring, and only its near half (0…π) is drawn over the body.
    if (planet.body.rank == 0) {
        p.save();
        p.translate(c);
        p.rotate(-18);
        Sprites::polyline(
            p, OrbitMark::ringPoints(1.75 * rr, 0.42 * rr, 0, pi), Color::withOpacity(DS::glow(), 0.8 * s), 1.6);
        p.restore();
    }
    const bool selected = scene.selected.contains(id);
    if (selected || scene.hover == id)
        Sprites::ellipse(p, c, rr + 4, rr + 4, selected ? QColor(Qt::white) : Color::white(0.5), selected ? 2 : 1);
    if (labelled(planet, scene)) {
        label(p, OrbitGeometry::shortName(Entries::name(planet.body.entry)), DS::font(11, DS::Weight::semibold),
            Color::withOpacity(DS::text(), s), QPointF(c.x(), c.y() + rr + 5), false);
        // The size sits 14 pixels below the name.
        label(p, Fmt::bytes(planet.body.entry.size), DS::mono(10), Color::withOpacity(DS::muted(), s),
            QPointF(c.x(), c.y() + rr + 19), false);
    }
    p.restore();
}

void drawSun(QPainter& p, QPointF c, double r, const Scene& scene)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    radial(p, c, 2.4 * r, c, 0.4 * r, 2.4 * r,
        { Color::withOpacity(DS::primary(), 0.35), Color::withOpacity(DS::primary(), 0.08),
            Color::withOpacity(DS::primary(), 0) });
    radial(p, c, r, c - QPointF(0.2 * r, 0.25 * r), 0, 1.2 * r,
        { Qt::white, DS::glow(), DS::primary(), DS::primaryDeep() });
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(OrbitMark::star(QPointF(c.x() + 0.95 * r, c.y() - 0.85 * r), 0.28 * r));
    // The total goes 7 pixels above the centre and the name 9 below. Both are in the background
    // colour so they stand out on the bright disc.
    label(p, Fmt::bytes(scene.total), DS::mono(12, DS::Weight::bold), DS::bg(), QPointF(c.x(), c.y() - 7), true);
    label(p, OrbitGeometry::shortName(scene.centerName), DS::font(10, DS::Weight::semibold),
        Color::withOpacity(DS::bg(), 0.8), QPointF(c.x(), c.y() + 9), true);
    p.restore();
}

void paint(QPainter& p, const QRectF& frame, const Scene& scene, double t)
{
    // A non-finite t draws nothing rather than feeding NaN into the layout.
    if (!Geometry::drawable(frame) || !std::isfinite(t))
        return;
    const OrbitGeometry::Layout layout = OrbitGeometry::layout(OrbitGeometry::bodies(scene.entries), frame.size(), t);
    p.save();
    // The layout was computed for the frame's size from the origin, so the painter moves to the
    // frame's corner.
    p.translate(frame.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    for (const QSizeF& axes : layout.orbits)
        Sprites::ellipse(p, layout.center, axes.width(), axes.height(), Color::white(0.07), 1);
    size_t front = 0;
    const std::vector<const OrbitPlaced*> order = OrbitGeometry::drawingOrder(layout, &front);
    for (size_t i = 0; i < order.size(); ++i) {
        // The sun goes in just before the first planet in front of it.
        if (i == front)
            drawSun(p, layout.center, layout.sunRadius, scene);
        drawPlanet(p, *order[i], scene);
    }
    // When no planet is in front, including when there are none at all, the sun is drawn last.
    if (front == order.size())
        drawSun(p, layout.center, layout.sunRadius, scene);
    p.restore();
}

} // namespace OrbitPaint
