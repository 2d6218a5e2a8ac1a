/*
 * Computes each part of a signal-line frame from the frame, the clock and the settings: wave
 * heights as an envelope times a three-sine carrier, the breathing amplitude, the travelling dots
 * with the marks drawn for them, and the gradient paints. wavePath samples y at segments(width) +
 * 1 even fractions. dotMarks evaluates the layer-0 wave at each dot's place, so the dots ride the
 * main line, and hands every mark to the callback in drawing order. Phases reduces the time terms
 * once, so evaluating many points reuses them. Nothing is kept between calls.
 */
#include "design/visuals/SignalLineGeometry.h"

#include "design/theme/Color.h"
#include "design/theme/Fract.h"
#include "design/theme/Geometry.h"

#include <cmath>
#include <numbers>

namespace SignalLineGeometry {

namespace {

constexpr double pi = std::numbers::pi;

// sin(πx) is 0 at both ends and 1 at x = 0.5, which pins every wave to `mid` at the frame's edges;
// the max keeps pow away from a slightly negative sine at x = 1, where a non-integer power would
// give NaN.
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
    { }
};

// The layer scales the first two terms' frequencies by g (layer 2: g = 1.36, 11 becomes 14.96) and
// shifts all three phases by h; the third term's frequency is the same for every layer. The
// weights sum to 1, so |carrier| ≤ 1 and a wave stays within mid ± amp.
double carrier(double x, const Phases& ph, int layer)
{
    const double g = 1 + 0.18 * layer;
    const double h = 1.9 * layer;
    return 0.55 * std::sin(ph.fast + 11 * x * g + h) + 0.28 * std::sin(23 * x * g - ph.back + 0.7 * h)
        + 0.17 * std::sin(ph.slow + 5 * x + h);
}

double waveY(double x, const Phases& ph, double mid, double amp, int layer)
{
    return mid + amp * envelope(x) * carrier(x, ph, layer);
}

} // namespace

double y(double x, double t, double mid, double amp, int layer)
{
    return waveY(x, Phases(t), mid, amp, layer);
}

// Example: width 100 gives 40 segments. Any result under 3, including 0 or a negative one from an
// empty width, becomes 2, so callers dividing by n never divide by zero.
int segments(double width)
{
    const int n = Geometry::toInt(width / 2.5);
    return n >= 3 ? n : 2;
}

// x starts at 0, not at a frame's left edge; each point goes through y, which rebuilds the reduced
// phases.
QPolygonF wavePath(QSizeF size, double t, double mid, double amp, int layer)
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

double amplitude(double height, bool active, double t)
{
    const double base = active ? 0.36 : 0.08;
    return height * base * (0.86 + 0.14 * std::sin(0.9 * t));
}

void dotMarks(
    const QRectF& frame, const Params& params, double t, double amp, const std::function<void(const Mark&)>& draw)
{
    const double w = frame.width();
    const double mid = frame.top() + frame.height() / 2;
    const QColor glow = DS::glow();
    const Phases phases(t);
    for (int i = 0; i < params.dots; ++i) {
        const Dot d = dot(i, params.dots, params.active, t);
        const double e = d.brightness;
        for (int j = 10; j >= 1; --j) {
            const double a = d.u - 0.006 * j;
            if (a <= 0)
                continue;
            const double f = 1 - j / 11.0;
            draw({ Mark::Kind::disc, QPointF(frame.left() + a * w, waveY(a, phases, mid, amp, 0)), 1.8 * f + 0.6,
                Color::withOpacity(glow, 0.45 * f * f * e) });
        }
        const QPointF head(frame.left() + d.u * w, waveY(d.u, phases, mid, amp, 0));
        draw({ Mark::Kind::glow, head, 12, Color::withOpacity(glow, 0.5 * e) });
        draw({ Mark::Kind::disc, head, 2.4 * d.twinkle, Color::white(e) });
        if (d.twinkle > 0.93)
            draw({ Mark::Kind::spark, head, 6, Color::white(0.6 * e) });
    }
}

Dot dot(int index, int count, bool active, double t)
{
    const double speed = active ? 0.13 : 0.04;
    const double r = fract(std::sin(12.9 * index) * 437.5);
    const double p = double(index) / std::max(count, 1) + (0.8 + 0.4 * r) * speed * t;
    const double u = fract(p);
    return { u, std::pow(std::max(0.0, std::sin(pi * u)), 0.8),
        0.75 + 0.25 * std::sin(2.1 * index + std::fmod(6 * t, 2 * pi)) };
}

namespace {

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

} // namespace

// The order follows Paints: baseline 0.6 wide, band, glow 5 wide, back, middle, then main at 1.8.
// Every paint but main fades to clear at both ends; main runs from clear through its colour stops
// to the given colour.
Paints paints(const QRectF& frame, const QColor& color)
{
    const double mid = frame.top() + frame.height() / 2;
    return { { fadeEnds(frame, mid, Qt::white, 0.07), 0.6 }, fadeEnds(frame, mid, DS::primary(), 0.1),
        { fadeEnds(frame, mid, DS::primary(), 0.75), 5 }, { fadeEnds(frame, mid, Color::hex(0x3BA7E0), 0.35), 0.8 },
        { fadeEnds(frame, mid, Color::hex(0xC56CF0), 0.45), 1 }, { mainGradient(frame, mid, color), 1.8 } };
}

} // namespace SignalLineGeometry
