/*
 * Draws and runs a clickable overview card: the widget holds the texts and a hover amount, and a
 * static `paint` lays them out in any frame it is given. Entering and leaving the card flip the
 * hover flag. That eases the hover amount towards 1 or 0 and repaints at each step. `paintEvent`
 * hands `paint` the current texts and amount through the widget's layer, keyed by a hash of
 * everything the drawing depends on. Every horizontal position is measured from the leading edge
 * and mirrored for right-to-left, so one layout serves both directions.
 */
#include "screens/overview/ShortcutCard.h"

#include "design/components/IconTile.h"
#include "design/dress/Surface.h"
#include "design/motion/Easing.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr double spacing = 12;
constexpr double arrowSize = 11;
// How far the arrow travels towards the trailing edge at full hover; this room is also kept free
// at the end of the text lane.
constexpr double arrowSlide = 3;

QFont titleFont()
{
    return DS::font(13, DS::Weight::semibold);
}

QFont valueFont()
{
    return DS::mono(16, DS::Weight::semibold);
}

QFont subFont()
{
    return DS::font(11);
}

// Text drawn from a baseline at the leading x, reading in its own direction.
void drawRun(QPainter& p, const QString& text, const QFont& font, const QColor& color, double x, double baseline,
    double width, bool rightToLeft)
{
    const QFontMetricsF metrics(font);
    // The width is clamped to zero because it can arrive negative when the card is narrow or the
    // value fills its lane; the elided string is then drawn no wider than that.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(0.0, width));
    const double advance = metrics.horizontalAdvance(shown);
    p.setFont(font);
    p.setPen(color);
    // In right-to-left, x is the run's right end, so the text starts one advance before x and ends
    // at it.
    p.drawText(QPointF(rightToLeft ? x - advance : x, baseline), shown);
}

} // namespace

ShortcutCard::ShortcutCard(const QString& symbol, const QString& title, const QString& value, const QString& sub,
    std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_title(title)
    , m_value(value)
    , m_sub(sub)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // The action is moved into the handler; an empty one makes clicks do nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    DS::surface(this);
}

void ShortcutCard::setFigure(const QString& value, const QString& sub)
{
    // Unchanged figures cost no repaint.
    if (value == m_value && sub == m_sub)
        return;
    m_value = value;
    m_sub = sub;
    update();
}

QSize ShortcutCard::sizeHint() const
{
    const double text = QFontMetricsF(titleFont()).height() + 2 + QFontMetricsF(valueFont()).height();
    const int height = int(std::ceil(2 * padding + std::max(tileSize, text)));
    return { 240, height };
}

QSize ShortcutCard::minimumSizeHint() const
{
    return { 120, sizeHint().height() };
}

void ShortcutCard::enterEvent(QEnterEvent* event)
{
    setHover(true);
    QAbstractButton::enterEvent(event);
}

void ShortcutCard::leaveEvent(QEvent* event)
{
    setHover(false);
    QAbstractButton::leaveEvent(event);
}

void ShortcutCard::setHover(bool hover)
{
    // Without this check, repeated enters or leaves would restart the ease.
    if (hover == m_hover)
        return;
    m_hover = hover;
    // The ease starts from the current amount, so a leave during an enter turns back from where it
    // had reached; each step stores the amount and repaints.
    Ease::animate(this, m_animation, m_hoverAmount, hover ? 1 : 0, 0.15, [this](double amount) {
        m_hoverAmount = amount;
        update();
    });
}

void ShortcutCard::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const bool rightToLeft = isRightToLeft();
    // The hash covers every input `paint` reads, plus the direction and the widget font, so a
    // change to any of them gives a different key.
    m_layer.paintStill(p, *this, event->region(),
        qHashMulti(0, m_symbol, m_title, m_value, m_sub, m_hoverAmount, rightToLeft, font()), [&](QPainter& layer) {
            paint(layer, QRectF(rect()), { m_symbol, m_title, m_value, m_sub, m_hoverAmount }, rightToLeft);
        });
}

void ShortcutCard::paint(QPainter& p, const QRectF& frame, const Look& look, bool rightToLeft)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = frame.adjusted(padding, padding, -padding, -padding);
    // Positions measured from the leading edge, turned round for right-to-left.
    const auto x
        = [&](double fromLeading) { return rightToLeft ? inner.right() - fromLeading : inner.left() + fromLeading; };

    // In right-to-left the tile's left side lies one tile width in from the right edge, so the
    // tile still sits at the leading end.
    const double tileLeft = rightToLeft ? x(tileSize) : x(0);
    IconTile::paint(p, QRectF(tileLeft, inner.center().y() - tileSize / 2, tileSize, tileSize), look.symbol,
        DS::primary(), rightToLeft);

    const double arrowBox = Symbols::box(arrowSize);
    const double textStart = tileSize + spacing;
    // The lane runs from past the tile and its gap up to the arrow's box and travel: e.g. a 240
    // wide card has 208 inside, and with a 14 box that leaves 208 − 34 − 12 − 14 − 3 = 145.
    const double textWidth = inner.width() - textStart - spacing - arrowBox - arrowSlide;
    const QFontMetricsF title(titleFont());
    const QFontMetricsF value(valueFont());
    // The title line, the 2 between them and the value line are centred together on the card's
    // middle.
    const double top = inner.center().y() - (title.height() + 2 + value.height()) / 2;
    drawRun(p, look.title, titleFont(), DS::text(), x(textStart), top + title.ascent(), textWidth, rightToLeft);
    const double baseline = top + title.height() + 2 + value.ascent();
    drawRun(p, look.value, valueFont(), DS::text(), x(textStart), baseline, textWidth, rightToLeft);
    // The sub text starts 6 past the value as drawn, capped at the lane, and gets only what is
    // left of the lane.
    const double valueWidth = std::min(textWidth, value.horizontalAdvance(look.value));
    drawRun(p, look.sub, subFont(), DS::muted(), x(textStart + valueWidth + 6), baseline, textWidth - valueWidth - 6,
        rightToLeft);

    const double slide = arrowSlide * look.hover;
    // At rest the arrow's centre stands half a box plus the slide in from the trailing edge; at
    // full hover its box touches that edge.
    const QPointF arrow(x(inner.width() - arrowSlide - arrowBox / 2 + slide), inner.center().y());
    Symbols::paint(p, arrow, Symbols::name("arrow.forward"), arrowSize, DS::Weight::semibold,
        Color::mix(DS::muted(), DS::primary(), look.hover), rightToLeft);
    p.restore();
}
