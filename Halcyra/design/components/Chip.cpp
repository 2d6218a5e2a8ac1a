/*
 * Sizes and paints a capsule tag from its text and colour; the widget keeps both and hands them to
 * the static size and paint, which lists can also call directly.
 */
#include "design/components/Chip.h"

#include "design/theme/Color.h"
#include "design/theme/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

QFont chipFont()
{
    return DS::font(10, DS::Weight::semibold);
}

} // namespace

Chip::Chip(const QString& text, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
{
    // With a fixed policy, layouts give the chip exactly its text-derived sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Chip::setText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

void Chip::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize Chip::sizeHint() const
{
    return size(m_text).toSize();
}

QSizeF Chip::size(const QString& text)
{
    const QFontMetricsF m(chipFont());
    // The width is the text advance plus 8 on each side and the height is the font height plus 3
    // above and below, both rounded up: a text 40.3 wide gives a chip 57 wide.
    return { std::ceil(m.horizontalAdvance(text) + 16), std::ceil(m.height() + 6) };
}

void Chip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, rect(), m_text, m_color);
}

void Chip::paint(QPainter& p, const QRectF& frame, const QString& text, const QColor& color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withOpacity(color, 0.12));
    p.drawPath(Shapes::capsule(frame));
    p.setPen(QPen(Color::withOpacity(color, 0.20), 1));
    p.setBrush(Qt::NoBrush);
    // The half-point inset keeps the 1-point outline within the frame.
    p.drawPath(Shapes::capsule(frame.adjusted(0.5, 0.5, -0.5, -0.5)));
    p.setPen(color);
    p.setFont(chipFont());
    p.drawText(frame, Qt::AlignCenter, text);
    p.restore();
}
