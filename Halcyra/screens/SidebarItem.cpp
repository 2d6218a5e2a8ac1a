/*
 * Draws one sidebar row and tracks its state: its section, whether it is active, and a hover
 * amount that eases between 0 and 1. look() turns that state into colours, and the static paint()
 * draws a row from them. Because both are static, a row can be drawn without a widget. paintEvent
 * hands paint() to m_layer with a key built from every value the drawing reads. Pointer entry and
 * exit start an animation whose steps set m_hoverAmount and repaint.
 */
#include "screens/SidebarItem.h"

#include "design/motion/Easing.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Shapes.h"
#include "design/theme/Symbols.h"
#include "screens/SectionLook.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QVariantAnimation>

SidebarItem::SidebarItem(AppSection section, bool active, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_section(section)
    , m_active(active)
{
    // The name is set once, from the section, when the row is made.
    setText(SectionLook::label(section));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The row fills the sidebar's width, and its height is fixed at the 36 px hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An empty action makes a click do nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void SidebarItem::setActive(bool active)
{
    // An unchanged state skips the repaint.
    if (m_active == active)
        return;
    m_active = active;
    update();
}

SidebarItem::Look SidebarItem::look(bool active, double hoverAmount)
{
    if (active)
        return { Color::withOpacity(DS::primary(), 0.12), Color::withOpacity(DS::primary(), 0.22), DS::primary(),
            DS::text(), true };
    // The inactive fill is white at an opacity of 0.04 × hoverAmount: clear at rest and 0.04 at
    // full hover. Its border is transparent, so paint() skips the border.
    return { Color::white(0.04 * hoverAmount), QColor(Qt::transparent), DS::muted(), DS::muted(), false };
}

void SidebarItem::paint(QPainter& painter, const QRectF& frame, const QString& symbol, const QString& name,
    const Look& look, Qt::LayoutDirection direction)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    painter.drawPath(Shapes::continuousRect(frame, radius));
    // The border is drawn only when it has some alpha, inset by half a pixel so the stroke lies
    // inside the frame.
    if (look.border.alpha() > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Shapes::stroke(look.border, 1));
        painter.drawPath(Shapes::continuousRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    }
    const bool rightToLeft = direction == Qt::RightToLeft;
    // Laid out left to right, then mirrored within the frame for right to left.
    const auto mirrored = [&](const QRectF& r) {
        // For example, in a frame from 0 to 200, a box from 12 to 30 mirrors to 0 + 200 − 30 =
        // 170, giving a box from 170 to 188.
        return rightToLeft ? QRectF(frame.left() + frame.right() - r.right(), r.top(), r.width(), r.height()) : r;
    };
    const QRectF symbolBox = mirrored(QRectF(frame.left() + padding, frame.top(), symbolWidth, frame.height()));
    Symbols::paint(painter, symbolBox.center(), symbol, fontSize, DS::Weight::medium, look.symbol, rightToLeft);
    // The text starts at 12 + 18 + 11 = 41 px from the frame's left and runs up to the right
    // padding.
    const double textLeft = frame.left() + padding + symbolWidth + gap;
    const QRectF textBox = mirrored(QRectF(textLeft, frame.top(), frame.right() - padding - textLeft, frame.height()));
    const QFont font = DS::font(fontSize, look.bold ? DS::Weight::semibold : DS::Weight::regular);
    painter.setFont(font);
    painter.setPen(look.text);
    // The name is elided to the box's width, so a long translation ends in an ellipsis rather than
    // running past the padding.
    const QString shown = QFontMetricsF(font).elidedText(name, Qt::ElideRight, textBox.width());
    // The name sits at the leading edge and keeps the direction of its own script.
    painter.drawText(
        textBox, Qt::AlignVCenter | Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft), shown);
    painter.restore();
}

QSize SidebarItem::sizeHint() const
{
    return { 160, int(height) };
}

void SidebarItem::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const Qt::LayoutDirection direction = layoutDirection();
    // The key changes whenever any value that paint() reads changes. A new input to the drawing
    // must join the key, or a changed row could keep its old look.
    m_layer.paintStill(p, *this, event->region(),
        qHashMulti(0, int(m_section), text(), m_active, m_hoverAmount, int(direction), font()), [&](QPainter& layer) {
            paint(
                layer, QRectF(rect()), SectionLook::icon(m_section), text(), look(m_active, m_hoverAmount), direction);
        });
}

void SidebarItem::enterEvent(QEnterEvent* event)
{
    // The base handler runs first, then the hover light starts.
    QAbstractButton::enterEvent(event);
    setHover(true);
}

void SidebarItem::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHover(false);
}

void SidebarItem::setHover(bool hover)
{
    // A repeated enter or leave does not restart the animation.
    if (m_hover == hover)
        return;
    m_hover = hover;
    // The animation starts from the current amount, so a reversal midway continues from where the
    // light is. It runs over 0.12 s.
    Ease::animate(this, m_animation, m_hoverAmount, hover ? 1 : 0, 0.12, [this](double value) {
        m_hoverAmount = value;
        update();
    });
}
