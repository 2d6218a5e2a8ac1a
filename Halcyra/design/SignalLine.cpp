#include "design/SignalLine.h"

#include "design/Color.h"
#include "design/Fract.h"
#include "design/Geometry.h"
#include "design/Shapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// Horizontal gradient across the frame with the same colour at four stops: 0, a, a, 0
// opacity at 0, 0.22, 0.78 and 1.
QLinearGradient fadeEnds(const QRectF& frame, double mid, const QColor& color, double opacity)
{
    QLinearGradient g(frame.left(), mid, frame.right(), mid);
    g.setColorAt(0, Color::withOpacity(color, 0));
    g.setColorAt(0.22, Color::withOpacity(color, opacity));
    g.setColorAt(0.78, Color::withOpacity(color, opacity));
    g.setColorAt(1, Color::withOpacity(color, 0));
    return g;
}

QLinearGradient mainGradient(const QRectF& frame, double mid, const QColor& color)
{
    QLinearGradient g(frame.left(), mid, frame.right(), mid);
    g.setColorAt(0, Color::withOpacity(DS::primaryDeep(), 0));
    g.setColorAt(0.18, DS::primaryDeep());
    g.setColorAt(0.5, DS::glow());
    g.setColorAt(0.82, color);
    g.setColorAt(1, Color::withOpacity(color, 0));
    return g;
}

double envelope(double x)
{
    return std::pow(std::max(0.0, std::sin(pi * x)), 1.4);
}

double carrier(double x, double t, int layer)
{
    const double g = 1 + 0.18 * layer;
    const double h = 1.9 * layer;
    return 0.55 * std::sin(2.2 * t + 11 * x * g + h) + 0.28 * std::sin(23 * x * g - 3.4 * t + 0.7 * h) +
           0.17 * std::sin(0.9 * t + 5 * x + h);
}

// The halo under a dot's head: the glow colour fading from full to nothing over 12 points,
// made once per device scale and drawn at the dot's brightness.
const QImage& haloSprite(double scale)
{
    static QImage sprite;
    static double made = 0;
    if (made != scale) {
        const int side = int(std::ceil(24 * scale));
        sprite = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter p(&sprite);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        QRadialGradient g(QPointF(12, 12), 12);
        g.setColorAt(0, DS::glow());
        g.setColorAt(1, Color::withOpacity(DS::glow(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(12, 12), 12, 12);
        made = scale;
    }
    return sprite;
}

void drawDots(QPainter& p, const QRectF& frame, const SignalLine::Params& params, double t, double mid, double amp)
{
    const double w = frame.width();
    const double scale = p.device() ? p.device()->devicePixelRatioF() * std::abs(p.worldTransform().m11()) : 1.0;
    const QImage& halo = haloSprite(scale);
    const QColor glow = DS::glow();
    for (int i = 0; i < params.dots; ++i) {
        const SignalLine::Dot d = SignalLine::dot(i, params.dots, params.active, t);
        const double e = d.brightness;
        p.setPen(Qt::NoPen);
        for (int j = 10; j >= 1; --j) {
            const double a = d.u - 0.006 * j;
            if (a <= 0)
                continue;
            const double f = 1 - j / 11.0;
            const double r = 1.8 * f + 0.6;
            p.setBrush(Color::withOpacity(glow, 0.45 * f * f * e));
            p.drawEllipse(QPointF(frame.left() + a * w, SignalLine::y(a, t, mid, amp, 0)), r, r);
        }
        const QPointF head(frame.left() + d.u * w, SignalLine::y(d.u, t, mid, amp, 0));
        const double opacity = p.opacity();
        p.setOpacity(opacity * Geometry::unit(0.5 * e));
        p.drawImage(QRectF(head.x() - 12, head.y() - 12, 24, 24), halo);
        p.setOpacity(opacity);
        p.setBrush(Color::white(e));
        p.drawEllipse(head, 2.4 * d.twinkle, 2.4 * d.twinkle);
        if (d.twinkle > 0.93) {
            p.setPen(Shapes::stroke(Color::white(0.6 * e), 0.6));
            p.drawLine(QPointF(head.x() - 6, head.y()), QPointF(head.x() + 6, head.y()));
            p.drawLine(QPointF(head.x(), head.y() - 6), QPointF(head.x(), head.y() + 6));
        }
    }
}

} // namespace

SignalLine::SignalLine(bool active, const QColor& color, int dots, QWidget* parent)
    : AnimatedWidget(60, parent)
    , params_ {active, color, std::max(0, dots)}
{
}

void SignalLine::setActive(bool active)
{
    params_.active = active;
    update();
}

void SignalLine::setColor(const QColor& color)
{
    params_.color = color;
    update();
}

void SignalLine::setDots(int dots)
{
    params_.dots = std::max(0, dots);
    update();
}

double SignalLine::y(double x, double t, double mid, double amp, int layer)
{
    return mid + amp * envelope(x) * carrier(x, t, layer);
}

int SignalLine::segments(double width)
{
    const int n = Geometry::toInt(width / 2.5);
    return n >= 3 ? n : 2;
}

QPolygonF SignalLine::wavePath(QSizeF size, double t, double mid, double amp, int layer)
{
    const int n = segments(size.width());
    QPolygonF points;
    points.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double x = double(i) / n;
        points << QPointF(x * size.width(), y(x, t, mid, amp, layer));
    }
    return points;
}

double SignalLine::amplitude(double height, bool active, double t)
{
    const double base = active ? 0.36 : 0.08;
    return height * base * (0.86 + 0.14 * std::sin(0.9 * t));
}

SignalLine::Dot SignalLine::dot(int index, int count, bool active, double t)
{
    const double speed = active ? 0.13 : 0.04;
    const double r = fract(std::sin(12.9 * index) * 437.5);
    const double p = double(index) / std::max(count, 1) + (0.8 + 0.4 * r) * speed * t;
    const double u = fract(p);
    return {u, std::pow(std::max(0.0, std::sin(pi * u)), 0.8), 0.75 + 0.25 * std::sin(2.1 * index + 6 * t)};
}

void SignalLine::paint(QPainter& p, const QRectF& frame, const Params& params, double t, BlurLayer* glow)
{
    if (!Geometry::drawable(frame) || !std::isfinite(t))
        return;
    const double w = frame.width();
    const double h = frame.height();
    const double mid = frame.top() + h / 2;
    const double amp = amplitude(h, params.active, t);

    // The three waves share their sample points; the envelope is computed once per point.
    const int n = segments(w);
    std::array<QPolygonF, 3> waves;
    for (auto& wave : waves)
        wave.resize(n + 1);
    const std::array<double, 3> gains = {1.0, 0.75, 0.5};
    for (int i = 0; i <= n; ++i) {
        const double x = double(i) / n;
        const double env = envelope(x);
        for (int k = 0; k < 3; ++k)
            waves[size_t(k)][i] = QPointF(frame.left() + x * w, mid + gains[size_t(k)] * amp * env * carrier(x, t, k));
    }

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(Shapes::stroke(fadeEnds(frame, mid, Qt::white, 0.07), 0.6));
    p.drawLine(QPointF(frame.left(), mid), QPointF(frame.right(), mid));

    QPolygonF band = waves[0];
    for (int i = n; i >= 0; --i)
        band << waves[1][i];
    p.setPen(Qt::NoPen);
    p.setBrush(fadeEnds(frame, mid, DS::primary(), 0.1));
    p.drawPolygon(band, Qt::WindingFill);

    const QPen glowPen = Shapes::stroke(fadeEnds(frame, mid, DS::primary(), 0.75), 5);
    BlurLayer local;
    BlurLayer& layer = glow ? *glow : local;
    const double scale = p.device() ? p.device()->devicePixelRatioF() * std::abs(p.worldTransform().m11()) : 1.0;
    layer.render(frame, 7, scale, [&](QPainter& q) {
        q.setPen(glowPen);
        q.drawPolyline(waves[0]);
    });
    layer.composite(p);

    p.setBrush(Qt::NoBrush);
    p.setPen(Shapes::stroke(fadeEnds(frame, mid, Color::hex(0x3BA7E0), 0.35), 0.8));
    p.drawPolyline(waves[2]);
    p.setPen(Shapes::stroke(fadeEnds(frame, mid, Color::hex(0xC56CF0), 0.45), 1));
    p.drawPolyline(waves[1]);
    p.setPen(Shapes::stroke(mainGradient(frame, mid, params.color), 1.8));
    p.drawPolyline(waves[0]);

    drawDots(p, frame, params, t, mid, amp);
    p.restore();
}

void SignalLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, rect(), params_, now(), &glow_);
}
