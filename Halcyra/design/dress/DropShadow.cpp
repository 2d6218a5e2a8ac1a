#include "design/dress/DropShadow.h"

#include "design/dress/Appear.h"
#include "design/paint/Blur.h"
#include "design/theme/Color.h"
#include "design/dress/PaintHooks.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

namespace {

const char* const hostMark = "halcyraShadowHost";

} // namespace

DropShadow::DropShadow(QWidget* caster, QColor color, double blur, QPointF offset, double corner)
    : QObject(caster)
    , caster_(caster)
    , color_(color)
    , blur_(blur)
    , offset_(offset)
    , corner_(corner)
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
    for (QWidget* w = caster ? caster->parentWidget() : nullptr; w; w = w->parentWidget()) {
        const auto* area = w->parentWidget() ? qobject_cast<QAbstractScrollArea*>(w->parentWidget()) : nullptr;
        if (w->isWindow() || w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent) ||
            w->property(hostMark).toBool() || (area && area->viewport() == w))
            return w;
    }
    return nullptr;
}

void DropShadow::detach()
{
    if (host_) {
        if (auto* hooks = PaintHooks::of(host_, false))
            hooks->remove(this);
        if (!painted_.isEmpty())
            host_->update(painted_);
    }
    for (const auto& w : chain_) {
        if (w)
            w->removeEventFilter(this);
    }
    for (const QMetaObject::Connection& c : std::as_const(entrances_))
        disconnect(c);
    entrances_.clear();
    if (host_)
        host_->removeEventFilter(this);
    chain_.clear();
    host_ = nullptr;
    painted_ = {};
}

void DropShadow::attach()
{
    detach();
    if (!caster_)
        return;
    host_ = hostFor(caster_);
    for (QWidget* w = caster_; w && w != host_; w = w->parentWidget()) {
        chain_ << w;
        w->installEventFilter(this);
        follow(w);
    }
    if (host_) {
        // A host that was a window only until it was put somewhere may stop being one.
        host_->installEventFilter(this);
        PaintHooks::of(host_)->add(this, PaintHooks::shadows, [this](QPainter& p) { paint(p); });
        moved();
    }
}

void DropShadow::follow(const QWidget* widget)
{
    // The shadow is repainted at every step of an entrance it has to move with.
    if (Appear* entrance = Appear::of(widget))
        entrances_ << connect(entrance, &Appear::progressChanged, this, &DropShadow::refresh, Qt::UniqueConnection);
}

QRectF DropShadow::shapeInHost(double* opacity) const
{
    QRectF local = shape_.isEmpty() ? QRectF(caster_->rect()) : shape_;
    double o = 1;
    // Entrances on the way up fade and lower the shadow with their content.
    for (const auto& w : chain_) {
        if (const Appear* entrance = Appear::of(w)) {
            o *= entrance->progress();
            local.translate(0, Appear::drop * (1 - entrance->progress()));
        }
    }
    if (opacity)
        *opacity = o;
    return local.translated(caster_->mapTo(host_, QPoint(0, 0)));
}

QRect DropShadow::extentOf(const QRectF& shape) const
{
    const double grow = Blur::spread(blur_) + 1;
    return shape.translated(offset_).adjusted(-grow, -grow, grow, grow).toAlignedRect();
}

QRect DropShadow::extent() const
{
    if (!caster_ || !host_)
        return {};
    return extentOf(shapeInHost(nullptr).adjusted(0, 0, 0, Appear::drop));
}

void DropShadow::moved()
{
    if (!host_ || !caster_)
        return;
    const QRect now = extent();
    host_->update(painted_ | now);
    painted_ = now;
}

void DropShadow::refresh()
{
    moved();
}

void DropShadow::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    refresh();
}

void DropShadow::setShape(const QRectF& shape, double corner)
{
    if (shape == shape_ && corner == corner_)
        return;
    shape_ = shape;
    corner_ = corner;
    refresh();
}

void DropShadow::paint(QPainter& painter) const
{
    if (!caster_ || !host_ || !caster_->isVisibleTo(host_) || !host_->isVisible())
        return;
    double opacity = 1;
    const QRectF shape = shapeInHost(&opacity);
    Blur::roundedShadow(painter, shape, corner_, blur_, Color::withOpacity(color_, opacity), offset_);
}

bool DropShadow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == host_) {
        if (event->type() == QEvent::ParentChange)
            attach();
        return false;
    }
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
