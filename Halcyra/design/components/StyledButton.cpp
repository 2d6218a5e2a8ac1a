#include "design/components/StyledButton.h"

#include "design/dress/DropShadow.h"
#include "design/motion/Easing.h"
#include "design/paint/TextDraw.h"
#include "design/theme/Color.h"
#include "design/theme/Geometry.h"
#include "design/theme/Shapes.h"
#include "design/theme/Symbols.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

StyledButton::StyledButton(const QString& title, ButtonStyle style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setText(title);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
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

void StyledButton::setSymbol(const QString& symbol, double size, DS::Weight weight)
{
    m_symbol = symbol;
    m_symbolSize = size;
    m_symbolWeight = weight;
    updateGeometry();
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
    const double content = m_symbol.isEmpty() ? metrics.horizontalAdvance(text()) : Symbols::box(m_symbolSize);
    const double w = content + 2 * m_style.hPadding();
    const double h
        = std::max(metrics.height(), m_symbol.isEmpty() ? 0.0 : Symbols::box(m_symbolSize)) + 2 * m_style.vPadding();
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QSizeF StyledButton::size(const ButtonStyle& style, const QString& title)
{
    const QFontMetricsF metrics(style.font());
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
    return QRectF(c.x() - r.width() * s / 2, c.y() - r.height() * s / 2, r.width() * s, r.height() * s);
}

void StyledButton::animatePressed(bool down)
{
    const double target = down ? 1 : 0;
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
    if (color.alpha() == 0) {
        delete m_shadow;
        m_shadow = nullptr;
        return;
    }
    if (!m_shadow)
        m_shadow = new DropShadow(this, color, ButtonStyle::shadowBlur, QPointF(0, ButtonStyle::shadowDrop), 0);
    m_shadow->setColor(color);
    const QRectF shape = capsule();
    m_shadow->setShape(shape, shape.height() / 2);
}

void StyledButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void StyledButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // The glow is cast by the capsule as laid out, not as the button was made: centred on it
    // whatever the width its text gives it.
    syncShadow();
}

void StyledButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(m_opacity);
    p.setFont(font());
    const QRectF frame(rect());
    if (m_symbol.isEmpty()) {
        paintCapsule(p, frame, m_style, text(), m_pressed);
        return;
    }
    // The symbol takes the title's place and shrinks with the capsule when pressed.
    paintCapsule(p, frame, m_style, QString(), m_pressed);
    const double s = ButtonStyle::scale(m_pressed);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(frame.center());
    p.scale(s, s);
    p.translate(-frame.center());
    Symbols::paint(p, frame.center(), m_symbol, m_symbolSize, m_symbolWeight, m_style.label(), isRightToLeft());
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
    p.translate(shape.center());
    p.scale(s, s);
    p.translate(-frame.center());
    p.setPen(style.label());
    TextDraw::draw(p, frame, Qt::AlignCenter, title);
    p.restore();
}
