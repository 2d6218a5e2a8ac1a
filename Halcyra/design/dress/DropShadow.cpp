/*
 * Paints a widget's shadow from a host ancestor through a PaintHooks hook at the shadows stage.
 * Events are filtered on the host and on the chain, meaning the caster and each ancestor below the
 * host. Moves, resizes, shows and hides repaint the old and new extents. A parent change runs
 * attach again, and attach always detaches first. Entrances on the chain are followed through
 * progressChanged, and their progress multiplies into the shadow's opacity and adds to its
 * lowering.
 */
#include "design/dress/DropShadow.h"

#include "design/dress/Appear.h"
#include "design/dress/PaintHooks.h"
#include "design/paint/Blur.h"
#include "design/theme/Color.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

namespace {

// markHost sets this property and hostFor reads it.
const char* const hostMark = "halcyraShadowHost";

} // namespace

DropShadow::DropShadow(QWidget* caster, QColor color, double blur, QPointF offset, double corner)
    : QObject(caster)
    , m_caster(caster)
    , m_color(color)
    , m_blur(blur)
    , m_offset(offset)
    , m_corner(corner)
{
    attach();
}

DropShadow::~DropShadow()
{
    detach();
}

void DropShadow::markHost(QWidget* widget)
{
    widget->setProperty(hostMark, true);
}

QWidget* DropShadow::hostFor(const QWidget* caster)
{
    // The search starts at the parent, so a caster never hosts its own shadow; with no qualifying
    // ancestor it returns null and nothing is painted.
    for (QWidget* w = caster ? caster->parentWidget() : nullptr; w; w = w->parentWidget()) {
        const auto* area = w->parentWidget() ? qobject_cast<QAbstractScrollArea*>(w->parentWidget()) : nullptr;
        if (w->isWindow() || w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent)
            || w->property(hostMark).toBool() || (area && area->viewport() == w))
            return w;
    }
    return nullptr;
}

void DropShadow::detach()
{
    if (m_host) {
        if (auto* hooks = PaintHooks::of(m_host, false))
            hooks->remove(this);
        // The last painted extent is repainted so the shadow disappears from the host.
        if (!m_painted.isEmpty())
            m_host->update(m_painted);
    }
    for (const auto& w : m_chain) {
        if (w)
            w->removeEventFilter(this);
    }
    for (const QMetaObject::Connection& c : std::as_const(m_entrances))
        disconnect(c);
    m_entrances.clear();
    if (m_host)
        m_host->removeEventFilter(this);
    m_chain.clear();
    m_host = nullptr;
    m_painted = {};
}

void DropShadow::attach()
{
    // Detaching first lets a parent change call this again without doubled filters, hooks or
    // connections.
    detach();
    if (!m_caster)
        return;
    m_host = hostFor(m_caster);
    // With no host, every ancestor joins the chain, so any of their parent changes can still find
    // one.
    for (QWidget* w = m_caster; w && w != m_host; w = w->parentWidget()) {
        m_chain << w;
        w->installEventFilter(this);
        follow(w);
    }
    if (m_host) {
        // A host that was a window only until it was put somewhere may stop being one.
        m_host->installEventFilter(this);
        PaintHooks::of(m_host)->add(this, PaintHooks::shadows, [this](QPainter& p) { paint(p); });
        // Repaints the first extent and records it in m_painted.
        moved();
    }
}

void DropShadow::follow(const QWidget* widget)
{
    // The shadow is repainted at every step of an entrance it has to move with.
    if (Appear* entrance = Appear::of(widget))
        m_entrances << connect(entrance, &Appear::progressChanged, this, &DropShadow::refresh, Qt::UniqueConnection);
}

QRectF DropShadow::shapeInHost(double* opacity) const
{
    QRectF local = m_shape.isEmpty() ? QRectF(m_caster->rect()) : m_shape;
    double o = 1;
    // Entrances on the way up fade and lower the shadow with their content.
    for (const auto& w : m_chain) {
        if (const Appear* entrance = Appear::of(w)) {
            // Two entrances at 0.5 give opacity 0.25; each at 0.5 lowers the shape by 6.
            o *= entrance->progress();
            local.translate(0, Appear::drop * (1 - entrance->progress()));
        }
    }
    if (opacity)
        *opacity = o;
    return local.translated(m_caster->mapTo(m_host, QPoint(0, 0)));
}

QRect DropShadow::extentOf(const QRectF& shape) const
{
    // With a spread of 8, each side grows by 9.
    const double grow = Blur::spread(m_blur) + 1;
    return shape.translated(m_offset).adjusted(-grow, -grow, grow, grow).toAlignedRect();
}

QRect DropShadow::extent() const
{
    if (!m_caster || !m_host)
        return {};
    // The extra drop at the bottom keeps the extent covering the shadow as an entrance lowers it.
    return extentOf(shapeInHost(nullptr).adjusted(0, 0, 0, Appear::drop));
}

void DropShadow::moved()
{
    if (!m_host || !m_caster)
        return;
    const QRect now = extent();
    // The union repaints the place the shadow left as well as where it is.
    m_host->update(m_painted | now);
    m_painted = now;
}

void DropShadow::refresh()
{
    moved();
}

void DropShadow::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    refresh();
}

void DropShadow::setShape(const QRectF& shape, double corner)
{
    if (shape == m_shape && corner == m_corner)
        return;
    m_shape = shape;
    m_corner = corner;
    refresh();
}

void DropShadow::paint(QPainter& painter) const
{
    if (!m_caster || !m_host || !m_caster->isVisibleTo(m_host) || !m_host->isVisible())
        return;
    double opacity = 1;
    const QRectF shape = shapeInHost(&opacity);
    // The opaque body without its rounded corners.
    const QRectF hidden = m_opaque && opacity >= 1 ? shape.adjusted(m_corner, 0, -m_corner, 0) : QRectF();
    Blur::roundedShadow(painter, shape, m_corner, m_blur, Color::withOpacity(m_color, opacity), m_offset, hidden);
}

bool DropShadow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host) {
        // A reparented host may no longer qualify, so attach picks the host again.
        if (event->type() == QEvent::ParentChange)
            attach();
        return false;
    }
    // An entrance made after attach is connected here.
    if (event->type() == Appear::arrivedEvent()) {
        follow(qobject_cast<QWidget*>(watched));
        return false;
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        moved();
        break;
    case QEvent::ParentChange:
        attach();
        break;
    default:
        break;
    }
    return false;
}
