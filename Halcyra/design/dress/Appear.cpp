/*
 * Gives a widget a one-time fade-and-rise entrance. The Appear object, a child of the widget,
 * installs an AppearEffect and starts a delayed timer once the widget is visible. The timer runs
 * an eased animation from 0 to 1, and each value goes through setProgress. setProgress emits
 * progressChanged for watchers and passes the value to the effect. The effect draws the widget at
 * that opacity and lowered by the remaining drop, and at 1 it is removed. The effect renders only
 * the area the current repaint can change, into one reused pixmap.
 */
#include "design/dress/Appear.h"

#include "design/motion/Easing.h"
#include "design/paint/Painting.h"
#include "design/theme/Geometry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

Appear::Appear(QWidget* widget, double delay)
    : QObject(widget)
    , m_widget(widget)
    , m_delay(std::isfinite(delay) && delay > 0 ? delay : 0)
{
    // Appear::of finds this object by this name among the widget's direct children.
    setObjectName(QStringLiteral("halcyra-appear"));
    // The effect starts at progress 0, so the widget draws nothing until the animation begins.
    widget->setGraphicsEffect(new AppearEffect(widget));
    widget->installEventFilter(this);
    // A widget that is already visible gets no later Show event, so it starts here; otherwise
    // eventFilter starts it.
    if (widget->isVisible())
        start();
    // Sent after the name and effect are set, so a receiver can already reach this entrance
    // through Appear::of.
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
    // m_on keeps a Show after a Hide from starting the entrance again.
    if (watched == m_widget && event->type() == QEvent::Show && !m_on)
        start();
    return false;
}

void Appear::start()
{
    m_on = true;
    // Seconds become milliseconds, so a delay of 0.25 gives 250. The progress check skips the
    // animation when setProgress(1) came during the delay.
    QTimer::singleShot(int(m_delay * 1000), this, [this] {
        if (!m_widget || m_progress >= 1)
            return;
        Ease::animate(this, m_animation, 0, 1, duration, [this](double value) { setProgress(value); });
    });
}

void Appear::setProgress(double progress)
{
    m_progress = Geometry::unit(progress);
    if (!m_widget)
        return;
    // Shadows cast from within fade and move with the content.
    emit progressChanged(m_progress);
    // m_on is set here too, so finishing before the first Show keeps eventFilter from starting it.
    if (m_progress >= 1) {
        m_on = true;
        if (m_animation)
            m_animation->stop();
        // Finished: the widget paints directly again, without the offscreen pass.
        if (qobject_cast<AppearEffect*>(m_widget->graphicsEffect()))
            m_widget->setGraphicsEffect(nullptr);
        return;
    }
    if (auto* effect = qobject_cast<AppearEffect*>(m_widget->graphicsEffect()))
        effect->setProgress(m_progress);
}

AppearEffect::AppearEffect(QObject* parent, double drop)
    : QGraphicsEffect(parent)
    , m_drop(drop)
{ }

void AppearEffect::setProgress(double progress)
{
    m_progress = Geometry::unit(progress);
    updateBoundingRect();
    update();
}

QRectF AppearEffect::boundingRectFor(const QRectF& rect) const
{
    return rect.adjusted(0, 0, 0, m_drop);
}

void AppearEffect::draw(QPainter* painter)
{
    if (m_progress <= 0)
        return;
    // With a drop of 12 at progress 0.25, the content sits 9 below its place.
    const QPointF lowered(0, m_drop * (1 - m_progress));
    QPoint offset;
    QPixmap pixmap;
    if (std::optional<Part> part = shownPart(*painter, lowered)) {
        pixmap = std::move(part->pixmap);
        offset = part->at;
    } else {
        // This is the fallback whole-source path, padded to the bounding rect that boundingRectFor
        // extends.
        pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    }
    if (pixmap.isNull())
        return;
    painter->save();
    // Multiplying the opacities keeps any opacity the painter already carries.
    painter->setOpacity(painter->opacity() * m_progress);
    painter->drawPixmap(QPointF(offset) + lowered, pixmap);
    painter->restore();
}

std::optional<AppearEffect::Part> AppearEffect::shownPart(const QPainter& painter, QPointF lowered)
{
    // The effect is made for its widget, as its child.
    auto* widget = qobject_cast<QWidget*>(parent());
    const std::optional<QRect> changeable = Painting::changeable(painter);
    bool invertible = false;
    const QTransform back = painter.deviceTransform().inverted(&invertible);
    // Only translating painters are handled; any other case falls back to the whole source in
    // draw.
    if (!widget || widget->graphicsEffect() != this || !changeable || !invertible
        || painter.worldTransform().type() > QTransform::TxTranslate)
        return std::nullopt;
    // What the repaint at hand changes, in the widget's coordinates before it is lowered.
    const QRect part = back.mapRect(QRectF(*changeable)).translated(-lowered).toAlignedRect() & widget->rect();
    // A null pixmap makes draw paint nothing.
    if (part.isEmpty())
        return Part {};
    // The buffer of the last frame, when of the same size: a fresh one every frame costs
    // the system's fresh pages.
    const double scale = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    // A part of 200×50 at ratio 2 needs 400×100 pixels.
    const QSize pixels = (QSizeF(part.size()) * scale).toSize();
    if (m_part.size() != pixels)
        m_part = QPixmap(pixels);
    m_part.setDevicePixelRatio(scale);
    // render paints only the region, so the buffer is cleared of the last frame.
    m_part.fill(Qt::transparent);
    widget->render(&m_part, QPoint(), QRegion(part), QWidget::DrawChildren);
    return Part { m_part, part.topLeft() };
}

namespace DS {

Appear* appear(QWidget* widget, double delay)
{
    return new Appear(widget, delay);
}

} // namespace DS
