/*
 * Draws a level as a faint capsule track with a coloured capsule fill from the leading edge. The
 * static paint draws it into any frame for other code, and the widget's paintEvent only hands it
 * its own rect and direction. setFraction and setColor repaint only when the drawn result changes.
 */
#include "monitor/LevelBar.h"

#include "design/theme/Color.h"
#include "design/theme/Geometry.h"
#include "design/theme/Shapes.h"

#include <QPainter>

LevelBar::LevelBar(double fraction, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_fraction(fraction)
    , m_color(color)
{
    setFixedHeight(thickness);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LevelBar::setFraction(double fraction)
{
    // Compared in points at the present width, so a fraction change that leaves the fill the same,
    // such as any value still under the stub, causes no repaint.
    const bool same = fillWidth(fraction, width()) == fillWidth(m_fraction, width());
    m_fraction = fraction;
    if (!same)
        update();
}

void LevelBar::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

double LevelBar::fillWidth(double fraction, double width)
{
    // Example: 0.5 on a 200-point bar gives 100; 0, or 0.01 on that bar, gives the 3-point stub.
    return std::max(width * Geometry::unit(fraction), stub);
}

void LevelBar::paint(QPainter& p, const QRectF& frame, double fraction, const QColor& color, bool rightToLeft)
{
    if (!Geometry::drawable(frame))
        return;
    // Saved and restored so the caller's painter keeps its hints, pen and brush.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::white(0.07));
    p.drawPath(Shapes::capsule(frame));
    QRectF fill(frame.left(), frame.top(), fillWidth(fraction, frame.width()), frame.height());
    if (rightToLeft)
        fill = Geometry::mirrored(fill, frame);
    p.setBrush(color);
    p.drawPath(Shapes::capsule(fill));
    p.restore();
}

void LevelBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, rect(), m_fraction, m_color, isRightToLeft());
}
