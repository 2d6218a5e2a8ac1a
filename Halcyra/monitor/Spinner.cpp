/*
 * Draws the busy spinner as twelve round-capped spokes around the frame's centre, each fainter the
 * further it trails the leading spoke, which the animation clock picks. The widget's paint event
 * passes its rect, the theme's text colour and the clock to the static paint, which can also be
 * called on its own.
 */
#include "monitor/Spinner.h"

#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Geometry.h"

#include <QPainter>

#include <cmath>
#include <numbers>

Spinner::Spinner(QWidget* parent)
    : AnimatedWidget(fps, parent)
{
    setFixedSize(sizeHint());
}

QSize Spinner::sizeHint() const
{
    return { int(side), int(side) };
}

int Spinner::leading(double t)
{
    if (!std::isfinite(t))
        return 0;
    // Example: t = 2.5 s at 12 fps is 30 steps, and 30 mod 12 = 6, so spoke 6 leads. A negative t
    // gives a negative fmod, which the next line brings back into 0…11.
    const double step = std::floor(std::fmod(t * fps, spokes));
    return (int(step) + spokes) % spokes;
}

void Spinner::paint(QPainter& p, const QRectF& frame, const QColor& color, double t)
{
    if (!Geometry::drawable(frame))
        return;
    const double outer = std::min(frame.width(), frame.height()) / 2;
    const double inner = outer * 0.45;
    const int lead = leading(t);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(frame.center());
    for (int i = 0; i < spokes; ++i) {
        // Clockwise from 12 o'clock; the spokes behind the leading one fade out.
        const int behind = (lead - i + spokes) % spokes;
        // The leading spoke is fully opaque; the one eleven behind it is at 1 − 0.77 = 0.23.
        p.setPen(QPen(Color::withOpacity(color, 1.0 - 0.07 * behind), outer * 0.18, Qt::SolidLine, Qt::RoundCap));
        // Subtracting π/2 puts spoke 0 at 12 o'clock, and because y grows downward, a rising i
        // goes clockwise.
        const double a = 2 * std::numbers::pi * i / spokes - std::numbers::pi / 2;
        p.drawLine(QPointF(inner * std::cos(a), inner * std::sin(a)),
            QPointF(outer * 0.9 * std::cos(a), outer * 0.9 * std::sin(a)));
    }
    p.restore();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, rect(), DS::text(), now());
}
