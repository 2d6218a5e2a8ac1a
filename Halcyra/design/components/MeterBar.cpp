/*
 * Draws a capsule meter through the static paint. The widget keeps the requested fraction apart
 * from the fill it shows, which is eased toward the new fill and is what gets painted.
 */
#include "design/components/MeterBar.h"

#include "design/motion/Easing.h"
#include "design/theme/Color.h"
#include "design/theme/Geometry.h"
#include "design/theme/Shapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

MeterBar::MeterBar(double fraction, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_fraction(fraction)
    , m_shown(fill(fraction))
    , m_color(color)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double MeterBar::fill(double fraction)
{
    // For example, 0.004 shows as 0.01 and 1.3 as 1.
    return Geometry::clamp(fraction, 0.01, 1, 0.01);
}

void MeterBar::setFraction(double fraction)
{
    m_fraction = fraction;
    // Eases from the fill currently shown, so a change during an animation continues from there;
    // fraction() returns the new value at once.
    Ease::animate(this, m_animation, m_shown, fill(fraction), 0.7, [this](double value) {
        m_shown = value;
        update();
    });
}

void MeterBar::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void MeterBar::paint(QPainter& p, const QRectF& frame, double fraction, const QColor& color, bool rightToLeft)
{
    if (!Geometry::drawable(frame))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::white(0.07));
    p.drawPath(Shapes::capsule(frame));
    // paint clamps again, so a caller may pass a raw fraction.
    QRectF bar(frame.left(), frame.top(), fill(fraction) * frame.width(), frame.height());
    // Mirrored within the frame so that in a right-to-left layout the fill starts at the right.
    if (rightToLeft)
        bar = Geometry::mirrored(bar, frame);
    // The gradient runs from the leading end of the fill to its far end.
    QLinearGradient g(rightToLeft ? bar.topRight() : bar.topLeft(), rightToLeft ? bar.topLeft() : bar.topRight());
    g.setColorAt(0, DS::primaryDeep());
    g.setColorAt(1, color);
    p.setBrush(g);
    p.drawPath(Shapes::capsule(bar));
    p.restore();
}

void MeterBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, rect(), m_shown, m_color, isRightToLeft());
}
