/*
 * Draws an animated signal trace across a frame: a faint centre line, a filled band between two
 * waves, a blurred glow under the main wave, three stroked waves, and travelling dots with fading
 * trails. Every wave is the carrier shaped by an envelope that is zero at both ends, so the trace
 * starts and ends on the centre line. The static paint() takes all its state as arguments, so it
 * can draw outside the widget. paintEvent() passes the widget's parameters, clock and glow buffer,
 * and y() follows the main wave, which the dots ride on.
 */
#include "design/SignalLine.h"

#include "design/Color.h"
#include "design/Fract.h"
#include "design/Geometry.h"
#include "design/Shapes.h"
#include "design/Sprites.h"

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
    // Fades in from transparent, passes through the theme's deep primary and glow colours, and
    // ends in the caller's colour before fading out at the right.
    QLinearGradient g(frame.left(), mid, frame.right(), mid);
    g.setColorAt(0, Color::withOpacity(DS::primaryDeep(), 0));
    g.setColorAt(0.18, DS::primaryDeep());
    g.setColorAt(0.5, DS::glow());
    g.setColorAt(0.82, color);
    g.setColorAt(1, Color::withOpacity(color, 0));
    return g;
}

// Is zero at x = 0 and 1 and one at x = 0.5; the 1.4 power narrows the hump, so x = 0.25 gives
// 0.707^1.4 ≈ 0.62.
double envelope(double x)
{
    return std::pow(std::max(0.0, std::sin(pi * x)), 1.4);
}

// The time terms of the carrier, reduced to one turn once per frame: at today's clock the
// products are near 2·10^9, where the sine's own reduction takes its slow path, and the
// exact remainder loses nothing.
struct Phases {
    double fast, back, slow;
    explicit Phases(double t)
        : fast(std::fmod(2.2 * t, 2 * pi))
        , back(std::fmod(3.4 * t, 2 * pi))
        , slow(std::fmod(0.9 * t, 2 * pi))
    {
    }
};

double carrier(double x, const Phases& ph, int layer)
{
    // The weights 0.55, 0.28 and 0.17 add to 1, so the carrier stays within ±1 and a wave within
    // mid ± amp. Each further layer is 18% denser and shifted by 1.9 radians, offsetting the waves
    // from one another.
    const double g = 1 + 0.18 * layer;
    const double h = 1.9 * layer;
    return 0.55 * std::sin(ph.fast + 11 * x * g + h) + 0.28 * std::sin(23 * x * g - ph.back + 0.7 * h) +
           0.17 * std::sin(ph.slow + 5 * x + h);
}

void drawDots(QPainter& p, const QRectF& frame, const SignalLine::Params& params, double t, double mid, double amp)
{
    const double w = frame.width();
    const QColor glow = DS::glow();
    for (int i = 0; i < params.dots; ++i) {
        const SignalLine::Dot d = SignalLine::dot(i, params.dots, params.active, t);
        const double e = d.brightness;
        // Draws ten trail discs behind the head, 0.006 of the width apart. The farthest (j = 10)
        // has f ≈ 0.09 and radius ≈ 0.76, the nearest f ≈ 0.91 and radius ≈ 2.24. Points before
        // the frame's start are skipped, so a dot just entering shows a short trail.
        for (int j = 10; j >= 1; --j) {
            const double a = d.u - 0.006 * j;
            if (a <= 0)
                continue;
            const double f = 1 - j / 11.0;
            const double r = 1.8 * f + 0.6;
            Sprites::disc(p, QPointF(frame.left() + a * w, SignalLine::y(a, t, mid, amp, 0)), r,
                          Color::withOpacity(glow, 0.45 * f * f * e));
        }
        const QPointF head(frame.left() + d.u * w, SignalLine::y(d.u, t, mid, amp, 0));
        Sprites::glow(p, head, 12, Color::withOpacity(glow, 0.5 * e));
        Sprites::disc(p, head, 2.4 * d.twinkle, Color::white(e));
        // The cross shows only near the top of the twinkle, when its sine term exceeds 0.72.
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
    // Only stores the value and schedules a repaint; a negative count becomes zero, as in the
    // constructor.
    params_.dots = std::max(0, dots);
    update();
}

double SignalLine::y(double x, double t, double mid, double amp, int layer)
{
    return mid + amp * envelope(x) * carrier(x, Phases(t), layer);
}

int SignalLine::segments(double width)
{
    // Takes about one segment per 2.5 points of width, so 100 points give 40. Anything under 3,
    // zero or negative included, becomes 2, so x = i / n never divides by zero.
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
    // Peaks at 36% of the height when active and 8% when idle, breathing between 0.72 and 1.0 of
    // that; with the carrier within ±1 the trace stays inside the frame.
    return height * base * (0.86 + 0.14 * std::sin(0.9 * t));
}

SignalLine::Dot SignalLine::dot(int index, int count, bool active, double t)
{
    const double speed = active ? 0.13 : 0.04;
    // A fixed fraction per index sets each dot's speed between 0.8 and 1.2 times the base, so dots
    // spaced index/count apart at t = 0 drift apart.
    const double r = fract(std::sin(12.9 * index) * 437.5);
    const double p = double(index) / std::max(count, 1) + (0.8 + 0.4 * r) * speed * t;
    const double u = fract(p);
    // Brightness falls to zero at both ends as u wraps; twinkle runs from 0.75 to 1.0 and scales
    // the head's size.
    return {u, std::pow(std::max(0.0, std::sin(pi * u)), 0.8),
            0.75 + 0.25 * std::sin(2.1 * index + std::fmod(6 * t, 2 * pi))};
}

void SignalLine::paint(QPainter& p, const QRectF& frame, const Params& params, double t, BlurLayer* glow)
{
    if (!Geometry::drawable(frame) || !std::isfinite(t))
        return;
    const double w = frame.width();
    const double h = frame.height();
    const double mid = frame.top() + h / 2;
    const double amp = amplitude(h, params.active, t);
    const Phases phases(t);

    // The three waves share their sample points; the envelope is computed once per point.
    const int n = segments(w);
    std::array<QPolygonF, 3> waves;
    for (auto& wave : waves)
        wave.resize(n + 1);
    const std::array<double, 3> gains = {1.0, 0.75, 0.5};
    // The gains 1, 0.75 and 0.5 scale layers 0 to 2; waves[0] equals y(x, t, mid, amp, 0), the
    // curve the dots follow.
    for (int i = 0; i <= n; ++i) {
        const double x = double(i) / n;
        const double env = envelope(x);
        for (int k = 0; k < 3; ++k)
            waves[size_t(k)][i] =
                QPointF(frame.left() + x * w, mid + gains[size_t(k)] * amp * env * carrier(x, phases, k));
    }

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    Sprites::polyline(p, QPolygonF({QPointF(frame.left(), mid), QPointF(frame.right(), mid)}),
                      fadeEnds(frame, mid, Qt::white, 0.07), 0.6);

    // The main wave left to right, then the 0.75 wave right to left, closes into the band between
    // them.
    QPolygonF band = waves[0];
    for (int i = n; i >= 0; --i)
        band << waves[1][i];
    // The band's edges lie under the two lines drawn over it, so its faint fill is
    // rasterised without antialiasing: the engine's antialiased fill of a polygon of
    // several hundred edges costs more than the rest of the frame together.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(fadeEnds(frame, mid, DS::primary(), 0.1));
    p.drawPolygon(band, Qt::WindingFill);
    p.setRenderHint(QPainter::Antialiasing, true);

    const QPen glowPen = Shapes::stroke(fadeEnds(frame, mid, DS::primary(), 0.75), 5);
    // Without a caller's buffer a local one is used, whose image is allocated again on every
    // paint.
    BlurLayer local;
    BlurLayer& layer = glow ? *glow : local;
    // The blurred buffer holds just under a fifth of a pixel per point, so the 5-point
    // line is a hairline there.
    layer.render(
        frame, 7, Sprites::deviceScale(p),
        [&](QPainter& q) {
            // Edges are blurred away, so the hairline needs no antialiasing.
            q.setRenderHint(QPainter::Antialiasing, false);
            q.setPen(glowPen);
            q.drawPolyline(waves[0]);
        },
        0.199);
    // Composited before the strokes so that every line lies over its glow.
    layer.composite(p);

    Sprites::polyline(p, waves[2], fadeEnds(frame, mid, Color::hex(0x3BA7E0), 0.35), 0.8);
    Sprites::polyline(p, waves[1], fadeEnds(frame, mid, Color::hex(0xC56CF0), 0.45), 1);
    Sprites::polyline(p, waves[0], mainGradient(frame, mid, params.color), 1.8);

    drawDots(p, frame, params, t, mid, amp);
    p.restore();
}

void SignalLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // glow_ outlives the frame, so render() keeps its buffer while the size stays the same.
    paint(p, rect(), params_, now(), &glow_);
}
