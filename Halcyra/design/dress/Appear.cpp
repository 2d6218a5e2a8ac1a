#include "design/dress/Appear.h"

#include "design/motion/Easing.h"
#include "design/theme/Geometry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

Appear::Appear(QWidget* widget, double delay)
    : QObject(widget)
    , widget_(widget)
    , delay_(std::isfinite(delay) && delay > 0 ? delay : 0)
{
    setObjectName(QStringLiteral("halcyra-appear"));
    widget->setGraphicsEffect(new AppearEffect(widget));
    widget->installEventFilter(this);
    if (widget->isVisible())
        start();
    QEvent arrived(arrivedEvent());
    QCoreApplication::sendEvent(widget, &arrived);
}

QEvent::Type Appear::arrivedEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

Appear* Appear::of(const QWidget* widget)
{
    return widget ? widget->findChild<Appear*>(QStringLiteral("halcyra-appear"), Qt::FindDirectChildrenOnly) : nullptr;
}

bool Appear::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_ && event->type() == QEvent::Show && !on_)
        start();
    return false;
}

void Appear::start()
{
    on_ = true;
    QTimer::singleShot(int(delay_ * 1000), this, [this] {
        if (!widget_ || progress_ >= 1)
            return;
        Ease::animate(this, animation_, 0, 1, duration, [this](double value) { setProgress(value); });
    });
}

void Appear::setProgress(double progress)
{
    progress_ = Geometry::unit(progress);
    if (!widget_)
        return;
    // Shadows cast from within fade and move with the content.
    emit progressChanged(progress_);
    if (progress_ >= 1) {
        on_ = true;
        if (animation_)
            animation_->stop();
        // Finished: the widget paints directly again, without the offscreen pass.
        if (qobject_cast<AppearEffect*>(widget_->graphicsEffect()))
            widget_->setGraphicsEffect(nullptr);
        return;
    }
    if (auto* effect = qobject_cast<AppearEffect*>(widget_->graphicsEffect()))
        effect->setProgress(progress_);
}

AppearEffect::AppearEffect(QObject* parent)
    : QGraphicsEffect(parent)
{
}

void AppearEffect::setProgress(double progress)
{
    progress_ = Geometry::unit(progress);
    updateBoundingRect();
    update();
}

QRectF AppearEffect::boundingRectFor(const QRectF& rect) const
{
    return rect.adjusted(0, 0, 0, Appear::drop);
}

void AppearEffect::draw(QPainter* painter)
{
    if (progress_ <= 0)
        return;
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (pixmap.isNull())
        return;
    painter->save();
    painter->setOpacity(painter->opacity() * progress_);
    painter->drawPixmap(QPointF(offset) + QPointF(0, Appear::drop * (1 - progress_)), pixmap);
    painter->restore();
}

namespace DS {

Appear* appear(QWidget* widget, double delay)
{
    return new Appear(widget, delay);
}

} // namespace DS
