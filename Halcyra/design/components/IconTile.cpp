/*
 * Paints a tinted rounded tile with a centred symbol, either as a fixed-size widget or, through
 * the static paint, into any frame.
 */
#include "design/components/IconTile.h"

#include "design/theme/Color.h"
#include "design/theme/Geometry.h"
#include "design/theme/Shapes.h"
#include "design/theme/Symbols.h"

#include <QPainter>

#include <cmath>

// A size that is zero, negative or not finite falls back to 28 points, and the widget is fixed to
// that side in pixels.
IconTile::IconTile(const QString& symbol, double size, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_size(std::isfinite(size) && size > 0 ? size : 28)
    , m_color(color)
{
    const int side = Geometry::pixels(m_size);
    setFixedSize(side, side);
}

void IconTile::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    update();
}

void IconTile::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void IconTile::paint(QPainter& p, const QRectF& frame, const QString& symbol, const QColor& color, bool rightToLeft)
{
    if (!Geometry::drawable(frame))
        return;
    // Proportions come from the shorter side, so a non-square frame keeps them: a 28-point side
    // gives corners of 7.84 and a symbol of 11.76 points.
    const double size = std::min(frame.width(), frame.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withOpacity(color, 0.14));
    p.drawPath(Shapes::continuousRect(frame, 0.28 * size));
    p.setPen(QPen(Color::withOpacity(color, 0.22), 1));
    p.setBrush(Qt::NoBrush);
    // The outline is inset by half a point so the 1-point stroke lies inside the frame, and its
    // radius shrinks by the same half point.
    p.drawPath(Shapes::continuousRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 0.28 * size - 0.5));
    Symbols::paint(p, frame.center(), symbol, 0.42 * size, DS::Weight::semibold, color, rightToLeft);
    p.restore();
}

void IconTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(0, 0, m_size, m_size), m_symbol, m_color, isRightToLeft());
}
