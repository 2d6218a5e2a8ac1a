#include "design/components/StyledButton.h"

#include "design/theme/Color.h"
#include "design/dress/DropShadow.h"
#include "design/motion/Easing.h"
#include "design/theme/Geometry.h"
#include "design/theme/Shapes.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

StyledButton::StyledButton(const QString& title, ButtonStyle style, QWidget* parent)
    : QAbstractButton(parent)
    , style_(style)
{
    setText(title);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(style_.font());
    connect(this, &QAbstractButton::pressed, this, [this] { animatePressed(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePressed(false); });
    syncShadow();
}

void StyledButton::setStyle(ButtonStyle style)
{
    style_ = style;
    setFont(style_.font());
    updateGeometry();
    syncShadow();
    update();
}

void StyledButton::setOpacity(double opacity)
{
    opacity_ = Geometry::unit(opacity);
    syncShadow();
    update();
}

void StyledButton::showPressed(bool pressed)
{
    setPressedAmount(pressed ? 1 : 0);
}

QSize StyledButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const double w = metrics.horizontalAdvance(text()) + 2 * style_.hPadding();
    const double h = metrics.height() + 2 * style_.vPadding();
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QSize StyledButton::minimumSizeHint() const
{
    return sizeHint();
}

QRectF StyledButton::capsule() const
{
    const QRectF r = rect();
    const double s = ButtonStyle::scale(pressed_);
    const QPointF c = r.center();
    return QRectF(c.x() - r.width() * s / 2, c.y() - r.height() * s / 2, r.width() * s, r.height() * s);
}

void StyledButton::animatePressed(bool down)
{
    const double target = down ? 1 : 0;
    if (style_.pressDuration() <= 0) {
        if (animation_)
            animation_->stop();
        setPressedAmount(target);
        return;
    }
    Ease::animate(this, animation_, pressed_, target, style_.pressDuration(),
                  [this](double value) { setPressedAmount(value); });
}

void StyledButton::setPressedAmount(double amount)
{
    pressed_ = Geometry::unit(amount);
    syncShadow();
    update();
}

void StyledButton::syncShadow()
{
    const QColor color = Color::withOpacity(style_.shadow(pressed_), opacity_);
    if (color.alpha() == 0) {
        delete shadow_;
        shadow_ = nullptr;
        return;
    }
    if (!shadow_)
        shadow_ = new DropShadow(this, color, ButtonStyle::shadowBlur, QPointF(0, ButtonStyle::shadowDrop), 0);
    shadow_->setColor(color);
    const QRectF shape = capsule();
    shadow_->setShape(shape, shape.height() / 2);
}

void StyledButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void StyledButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    const QRectF shape = capsule();
    const double s = ButtonStyle::scale(pressed_);
    p.setPen(Qt::NoPen);
    p.setBrush(style_.fill(pressed_));
    p.drawPath(Shapes::capsule(shape));
    if (style_.stroke().alpha() > 0) {
        p.setPen(QPen(style_.stroke(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(Shapes::capsule(shape.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
    p.translate(shape.center());
    p.scale(s, s);
    p.translate(-QRectF(rect()).center());
    p.setPen(style_.label());
    p.setFont(font());
    p.drawText(QRectF(rect()), Qt::AlignCenter, text());
}
