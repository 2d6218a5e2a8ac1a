/*
 * Paints the logo mark into any frame, for the fixed-size widget or for a caller's own painter. It
 * draws a gradient rounded square, then a curve and three dots, all placed as fractions of the
 * frame's width and height.
 */
#include "design/components/BrandMark.h"

#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Geometry.h"
#include "design/theme/Shapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

BrandMark::BrandMark(double size, QWidget* parent)
    : QWidget(parent)
    , m_size(std::isfinite(size) && size > 0 ? size : 26)
{
    const int side = Geometry::pixels(m_size);
    setFixedSize(side, side);
}

void BrandMark::paint(QPainter& p, const QRectF& frame, bool rightToLeft)
{
    if (!Geometry::drawable(frame))
        return;
    const double w = frame.width();
    const double h = frame.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs corner to corner from the leading top corner. In right-to-left layouts
    // only the gradient mirrors; the curve and dots do not.
    QLinearGradient g(
        rightToLeft ? frame.topRight() : frame.topLeft(), rightToLeft ? frame.bottomLeft() : frame.bottomRight());
    g.setColorAt(0, DS::primary());
    g.setColorAt(1, DS::primaryDeep());
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(Shapes::continuousRect(frame, 0.3 * std::min(w, h)));

    p.translate(frame.topLeft());
    QPainterPath curve;
    curve.moveTo(0.18 * w, 0.62 * h);
    // At its midpoint this cubic passes through (0.5w, 0.5h), for x: 0.125·0.18 + 0.375·0.42 +
    // 0.375·0.58 + 0.125·0.82 = 0.5, so the middle dot sits on the curve.
    curve.cubicTo(0.42 * w, 0.2 * h, 0.58 * w, 0.8 * h, 0.82 * w, 0.38 * h);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Color::withOpacity(DS::bg(), 0.85), 0.07 * w, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(curve);
    p.setPen(Qt::NoPen);
    p.setBrush(DS::bg());
    for (const QPointF c : { QPointF(0.18 * w, 0.62 * h), QPointF(0.5 * w, 0.5 * h), QPointF(0.82 * w, 0.38 * h) })
        p.drawEllipse(c, 0.08 * w, 0.08 * w);
    p.restore();
}

void BrandMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(0, 0, m_size, m_size), isRightToLeft());
}
