/*
 * Maps a list of fractions to points spread across a frame and draws them as a shaded area under a
 * stroked line. points() does the mapping, and paint() builds both paths from those points offset
 * by the frame's corner. The widget's paintEvent and painted lists both draw through paint(), and
 * the setters only store and repaint.
 */
#include "design/components/Sparkline.h"

#include "design/theme/Color.h"
#include "design/theme/Geometry.h"
#include "design/theme/Shapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

Sparkline::Sparkline(const QList<double>& values, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_values(values)
    , m_color(color)
{ }

void Sparkline::setValues(const QList<double>& values)
{
    m_values = values;
    update();
}

void Sparkline::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QList<QPointF> Sparkline::points(const QList<double>& values, QSizeF size)
{
    QList<QPointF> out;
    out.reserve(values.size());
    // A single value clamps the divisor to 1, so its point sits at x = 0; five values over a width
    // of 100 give a step of 25.
    const double step = size.width() / std::max<qsizetype>(values.size() - 1, 1);
    for (qsizetype i = 0; i < values.size(); ++i)
        out << QPointF(double(i) * step, (1 - Geometry::unit(values[i])) * size.height());
    return out;
}

void Sparkline::paint(QPainter& p, const QRectF& frame, const QList<double>& values, const QColor& color)
{
    if (!Geometry::drawable(frame) || values.isEmpty())
        return;
    const QList<QPointF> pts = points(values, frame.size());
    QPainterPath line;
    line.moveTo(frame.topLeft() + pts.first());
    for (qsizetype i = 1; i < pts.size(); ++i)
        line.lineTo(frame.topLeft() + pts[i]);
    QPainterPath area;
    // The area starts and ends on the bottom edge under the first and last points, so the fill
    // closes down to the baseline.
    area.moveTo(frame.left() + pts.first().x(), frame.bottom());
    for (const QPointF& pt : pts)
        area.lineTo(frame.topLeft() + pt);
    area.lineTo(frame.left() + pts.last().x(), frame.bottom());
    area.closeSubpath();

    // A vertical fade from 32% of the colour at the top to transparent at the bottom.
    QLinearGradient shade(frame.topLeft(), frame.bottomLeft());
    shade.setColorAt(0, Color::withOpacity(color, 0.32));
    shade.setColorAt(1, Color::withOpacity(color, 0));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawPath(area);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(line);
    p.restore();
}

void Sparkline::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, rect(), m_values, m_color);
}
