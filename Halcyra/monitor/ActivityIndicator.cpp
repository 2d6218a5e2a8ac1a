/*
 * Draws a wheel of spokes in a 16-point square, with the static paint called from each frame in
 * the muted colour at the animation clock's time.
 */
#include "monitor/ActivityIndicator.h"

#include "design/theme/Color.h"
#include "design/theme/DS.h"

#include <QPainter>

#include <cmath>
#include <numbers>

ActivityIndicator::ActivityIndicator(QWidget* parent)
    : AnimatedWidget(fps, parent)
{
    setFixedSize(side, side);
}

void ActivityIndicator::paint(QPainter& p, const QRectF& frame, double t, const QColor& color)
{
    const double radius = std::min(frame.width(), frame.height()) / 2;
    if (!(radius > 0))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(frame.center());
    // The lit spoke steps round once a second; the others fade behind it.
    const int lit = int(std::floor(std::fmod(std::max(t, 0.0), 1.0) * spokes)) % spokes;
    for (int i = 0; i < spokes; ++i) {
        // Steps since a spoke was lit: the lit one is fully opaque, and the one 7 behind has
        // opacity 1 − 0.8 = 0.2.
        const int behind = (lit - i + spokes) % spokes;
        QPen pen(Color::withOpacity(color, 1.0 - 0.8 * behind / double(spokes - 1)), radius * 0.22);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // Minus π/2 puts spoke 0 at the top, and with y pointing down, higher spokes go clockwise.
        const double angle = 2 * std::numbers::pi * i / spokes - std::numbers::pi / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        p.drawLine(direction * radius * 0.45, direction * radius * 0.88);
    }
    p.restore();
}

void ActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, rect(), now(), DS::muted());
}
