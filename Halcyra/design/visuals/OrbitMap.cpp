/*
 * Holds the orbit map's scene and turns pointer events into hover state and tap callbacks. Each
 * setter replaces one part of the scene and schedules a repaint. Painting, hovering and clicking
 * each rebuild the layout from the current entries, the widget size and the seconds since
 * construction, so they all work from the same clock. A left press only arms a click. The release
 * then uses OrbitGeometry::click to decide whether a planet or the centre was tapped, and calls
 * the matching handler if one was given.
 */
#include "design/visuals/OrbitMap.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

OrbitMap::OrbitMap(QList<SizeEntry> entries, QSet<QString> selected, QString centerName, qint64 total, TapHandler onTap,
    CenterHandler onCenterTap, QWidget* parent)
    : AnimatedWidget(30, parent)
    , m_scene { std::move(entries), std::move(selected), std::move(centerName), total, {} }
    , m_onTap(std::move(onTap))
    , m_onCenterTap(std::move(onCenterTap))
    , m_start(now())
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Without tracking, mouseMoveEvent fires only while a button is held, and hover would update
    // only during a drag.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void OrbitMap::setEntries(QList<SizeEntry> entries)
{
    m_scene.entries = std::move(entries);
    update();
}

void OrbitMap::setSelected(QSet<QString> selected)
{
    m_scene.selected = std::move(selected);
    update();
}

void OrbitMap::setCenter(QString name, qint64 total)
{
    m_scene.centerName = std::move(name);
    m_scene.total = total;
    update();
}

double OrbitMap::elapsed() const
{
    return now() - m_start;
}

OrbitGeometry::Layout OrbitMap::layoutNow() const
{
    // The layout is rebuilt on each call and nothing is cached, so it always reflects the current
    // size and time.
    return OrbitGeometry::layout(OrbitGeometry::bodies(m_scene.entries), QSizeF(size()), elapsed());
}

std::optional<SizeEntry> OrbitMap::hit(QPointF point) const
{
    const OrbitGeometry::Hit h = OrbitGeometry::hit(layoutNow(), point);
    // A hit on the centre, or on nothing, both give no entry: only planets count here.
    if (h.kind != OrbitGeometry::Hit::Kind::planet)
        return std::nullopt;
    return h.entry;
}

void OrbitMap::setHover(std::optional<QString> hover)
{
    // Mouse moves arrive often, so an unchanged hover skips the repaint.
    if (hover == m_scene.hover)
        return;
    m_scene.hover = std::move(hover);
    update();
}

void OrbitMap::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    OrbitPaint::paint(p, QRectF(rect()), m_scene, elapsed());
}

void OrbitMap::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<SizeEntry> under = hit(event->position());
    // Hover is stored by entry id, the same key labelled() and drawPlanet compare against.
    setHover(under ? std::optional<QString>(under->id()) : std::nullopt);
}

void OrbitMap::leaveEvent(QEvent* event)
{
    AnimatedWidget::leaveEvent(event);
    // Clears the highlight once the pointer is outside, since no further move events would do it.
    setHover(std::nullopt);
}

void OrbitMap::mousePressEvent(QMouseEvent* event)
{
    // A press of any other button disarms a pending left click.
    m_pressed = event->button() == Qt::LeftButton;
}

void OrbitMap::mouseReleaseEvent(QMouseEvent* event)
{
    // A single click counts on release, where the pointer is then, and only inside the view.
    const bool pressed = std::exchange(m_pressed, false);
    // A release after dragging out of the view, or one not preceded by a left press here, is
    // ignored; m_pressed is already reset either way.
    if (!pressed || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    const OrbitGeometry::Click click = OrbitGeometry::click(layoutNow(), QSizeF(size()), event->position());
    // Either handler may be empty; an empty std::function is skipped rather than called.
    if (click.kind == OrbitGeometry::Click::Kind::planet && m_onTap)
        m_onTap(click.entry);
    else if (click.kind == OrbitGeometry::Click::Kind::center && m_onCenterTap)
        m_onCenterTap();
}
