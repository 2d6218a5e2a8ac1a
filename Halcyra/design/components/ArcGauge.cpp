#include "design/components/ArcGauge.h"

#include "design/motion/Easing.h"
#include "design/theme/Color.h"
#include "design/theme/Geometry.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {

// An arc of the circle fitted in `square`, starting at the 135° point (lower left, angles
// clockwise from the rightmost point) and running clockwise for `part` of a turn.
QPainterPath arc(const QRectF& square, double part)
{
    QPainterPath path;
    // Qt counts angles counter-clockwise from 3 o'clock with y up; clockwise on screen is
    // negative.
    path.arcMoveTo(square, -135);
    path.arcTo(square, -135, -360 * part);
    return path;
}

} // namespace

ArcGauge::ArcGauge(double fraction, const QColor& color, double lineWidth, QWidget* parent)
    : QWidget(parent)
    , m_fraction(fraction)
    , m_shown(fraction)
    , m_color(color)
    , m_lineWidth(std::isfinite(lineWidth) && lineWidth > 0 ? lineWidth : 7)
{ }

void ArcGauge::setFraction(double fraction)
{
    if (fraction == m_fraction || (std::isnan(fraction) && std::isnan(m_fraction)))
        return;
    m_fraction = fraction;
    // Animate between the drawn trims, so a value that is not a number still moves to
    // or from the stub.
    const double from = std::isnan(m_shown) ? 0 : m_shown;
    const double to = std::isnan(fraction) ? 0 : fraction;
    Ease::animate(this, m_animation, from, to, 0.8, [this](double value) {
        m_shown = value;
        update();
    });
}

void ArcGauge::setColor(const QColor& color)
{
    m_color = color;
    update();
}

double ArcGauge::trim(double fraction)
{
    if (!(fraction >= 0.005))
        return 0.00375;
    return std::min(fraction, 1.0) * 0.75;
}

void ArcGauge::paint(
    QPainter& p, const QRectF& frame, double fraction, const QColor& color, double lineWidth, BlurLayer* glow)
{
    if (!Geometry::drawable(frame))
        return;
    const double side = std::min(frame.width(), frame.height());
    // The circle is inset by half the line so the stroke stays inside the frame.
    const QRectF square(frame.center().x() - side / 2 + lineWidth / 2, frame.center().y() - side / 2 + lineWidth / 2,
        side - lineWidth, side - lineWidth);
    if (!(square.width() > 0))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Color::white(0.07), lineWidth, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc(square, 0.75));
    const QPainterPath value = arc(square, trim(fraction));
    const QPen pen(color, lineWidth, Qt::SolidLine, Qt::RoundCap);
    if (glow) {
        const double scale = p.device() ? p.device()->devicePixelRatioF() * std::abs(p.worldTransform().m11()) : 1.0;
        glow->render(frame, 6, scale, [&](QPainter& q) {
            q.setPen(QPen(Color::withOpacity(color, 0.5), lineWidth, Qt::SolidLine, Qt::RoundCap));
            q.drawPath(value);
        });
        glow->composite(p);
    }
    p.setPen(pen);
    p.drawPath(value);
    p.restore();
}

void ArcGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, rect(), m_shown, m_color, m_lineWidth, &m_glow);
}
