/*
 * Draws the spokes round the frame's centre, each dimmer the further it trails the lead spoke. The
 * widget passes its animation clock, so the lead spoke advances with time, and its side is the
 * given size rounded to whole pixels.
 */
#include "design/components/Spinner.h"

#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Geometry.h"

#include <QPainter>

#include <cmath>
#include <numbers>

Spinner::Spinner(double size, QWidget* parent)
    : AnimatedWidget(spokes, parent)
    , m_size(size)
{
    setFixedSize(sizeHint());
}

QSize Spinner::sizeHint() const
{
    const int side = Geometry::pixels(m_size);
    return { side, side };
}

void Spinner::paint(QPainter& p, const QRectF& frame, double t)
{
    if (!Geometry::drawable(frame) || !std::isfinite(t))
        return;
    const double side = std::min(frame.width(), frame.height());
    const double outer = side / 2;
    const double inner = outer * 0.45;
    const double width = std::max(1.0, side * 0.11);
    // The spoke at the top leads; it moves on one spoke per step.
    const int lead = int(std::fmod(std::floor(t * spokes), double(spokes)) + spokes) % spokes;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(frame.center());
    for (int i = 0; i < spokes; ++i) {
        const int behind = (lead - i + spokes) % spokes;
        // The lead spoke is fully opaque, and the one seven behind it falls to 0.25.
        const double opacity = 1.0 - 0.75 * behind / (spokes - 1);
        const double angle = 2 * std::numbers::pi * i / spokes;
        const QPointF dir(std::sin(angle), -std::cos(angle));
        p.setPen(QPen(Color::withOpacity(DS::muted(), opacity), width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(dir * inner, dir * (outer - width / 2));
    }
    p.restore();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), now());
}
