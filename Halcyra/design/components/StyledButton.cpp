/*
 * Draws a capsule button whose fill, stroke, label and shadow come from a ButtonStyle, shrinking
 * about its centre by ButtonStyle::scale as the pressed amount moves from 0 to 1. Press and
 * release ease that amount, or set it at once when the style's duration is not positive. Every
 * change to the pressed amount, the style or the opacity resyncs the DropShadow to the scaled
 * capsule. paint() and size() let painted lists reproduce the look without a widget.
 */
#include "design/components/StyledButton.h"

#include "design/dress/DropShadow.h"
#include "design/motion/Easing.h"
#include "design/theme/Color.h"
#include "design/theme/Geometry.h"
#include "design/theme/Shapes.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

StyledButton::StyledButton(const QString& title, ButtonStyle style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setText(title);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The widget font carries the style's font, so the metrics in sizeHint and the text in
    // paintEvent both follow it.
    setFont(m_style.font());
    connect(this, &QAbstractButton::pressed, this, [this] { animatePressed(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePressed(false); });
    syncShadow();
}

void StyledButton::setStyle(ButtonStyle style)
{
    m_style = style;
    setFont(m_style.font());
    updateGeometry();
    syncShadow();
    update();
}

void StyledButton::setOpacity(double opacity)
{
    m_opacity = Geometry::unit(opacity);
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
    const double w = metrics.horizontalAdvance(text()) + 2 * m_style.hPadding();
    const double h = metrics.height() + 2 * m_style.vPadding();
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QSizeF StyledButton::size(const ButtonStyle& style, const QString& title)
{
    const QFontMetricsF metrics(style.font());
    // The same arithmetic as sizeHint, but it measures the style's font instead of a widget's and
    // rounds up each axis as a float.
    return { std::ceil(metrics.horizontalAdvance(title) + 2 * style.hPadding()),
        std::ceil(metrics.height() + 2 * style.vPadding()) };
}

QSize StyledButton::minimumSizeHint() const
{
    return sizeHint();
}

QRectF StyledButton::capsule() const
{
    const QRectF r = rect();
    const double s = ButtonStyle::scale(m_pressed);
    const QPointF c = r.center();
    // Scaled about the centre: a 100×30 rect at scale 0.96 becomes 96×28.8 centred on the same
    // point.
    return QRectF(c.x() - r.width() * s / 2, c.y() - r.height() * s / 2, r.width() * s, r.height() * s);
}

void StyledButton::animatePressed(bool down)
{
    const double target = down ? 1 : 0;
    // Without press motion, any running animation stops first so that a late frame cannot
    // overwrite the value set at once.
    if (m_style.pressDuration() <= 0) {
        if (m_animation)
            m_animation->stop();
        setPressedAmount(target);
        return;
    }
    Ease::animate(this, m_animation, m_pressed, target, m_style.pressDuration(),
        [this](double value) { setPressedAmount(value); });
}

void StyledButton::setPressedAmount(double amount)
{
    m_pressed = Geometry::unit(amount);
    syncShadow();
    update();
}

void StyledButton::syncShadow()
{
    const QColor color = Color::withOpacity(m_style.shadow(m_pressed), m_opacity);
    // A fully transparent shadow deletes the effect instead of keeping an invisible one; a later
    // visible colour creates it again.
    if (color.alpha() == 0) {
        delete m_shadow;
        m_shadow = nullptr;
        return;
    }
    if (!m_shadow)
        m_shadow = new DropShadow(this, color, ButtonStyle::shadowBlur, QPointF(0, ButtonStyle::shadowDrop), 0);
    m_shadow->setColor(color);
    const QRectF shape = capsule();
    // The shadow follows the scaled capsule, with a corner radius of half its height to keep the
    // ends round.
    m_shadow->setShape(shape, shape.height() / 2);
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
    // The opacity dims everything painted, and the widget's own font is used, so a font set on the
    // widget shows.
    p.setOpacity(m_opacity);
    p.setFont(font());
    paintCapsule(p, QRectF(rect()), m_style, text(), m_pressed);
}

void StyledButton::paint(
    QPainter& p, const QRectF& frame, const ButtonStyle& style, const QString& title, double pressed)
{
    p.save();
    p.setFont(style.font());
    paintCapsule(p, frame, style, title, pressed);
    p.restore();
}

void StyledButton::paintCapsule(
    QPainter& p, const QRectF& frame, const ButtonStyle& style, const QString& title, double pressed)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double s = ButtonStyle::scale(pressed);
    const QPointF c = frame.center();
    const QRectF shape(
        c.x() - frame.width() * s / 2, c.y() - frame.height() * s / 2, frame.width() * s, frame.height() * s);
    p.setPen(Qt::NoPen);
    p.setBrush(style.fill(pressed));
    p.drawPath(Shapes::capsule(shape));
    if (style.stroke().alpha() > 0) {
        p.setPen(QPen(style.stroke(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(Shapes::capsule(shape.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
    // The title is scaled about the shape's centre by the same factor, so it shrinks with the
    // capsule while laid out in the unscaled frame.
    p.translate(shape.center());
    p.scale(s, s);
    p.translate(-frame.center());
    p.setPen(style.label());
    p.drawText(frame, Qt::AlignCenter, title);
    p.restore();
}
