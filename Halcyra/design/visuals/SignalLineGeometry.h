#pragma once

#include "design/theme/DS.h"

#include <QColor>
#include <QLinearGradient>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

#include <functional>

// What a frame of the signal line is made of, shared by the widget that draws it through
// the painter and by the software canvas that draws it into a buffer: the waves, the
// travelling dots and the paints, each a function of the frame, the clock and the line's
// three settings. Pure functions; any thread.
namespace SignalLineGeometry {

struct Params {
    bool active = true;
    QColor color = DS::primary();
    int dots = 7;
};

// The wave of layer 0, 1 or 2 at horizontal fraction x and time t.
[[nodiscard]] double y(double x, double t, double mid, double amp, int layer = 0);
// How many segments a wave of this width has: one per 2.5 points, at least 2.
[[nodiscard]] int segments(double width);
// The wave of one layer across a width, as N + 1 points.
[[nodiscard]] QPolygonF wavePath(QSizeF size, double t, double mid, double amp, int layer);
// The amplitude of the main wave for a height, mode and time.
[[nodiscard]] double amplitude(double height, bool active, double t);

// One dot's place along the line (0…1) and brightness at time t.
struct Dot {
    double u;
    double brightness;
    double twinkle;
};
[[nodiscard]] Dot dot(int index, int count, bool active, double t);

// The shapes of the dots of a frame, in drawing order: discs, glows (discs fading from their
// colour at the centre to clear at the edge) and sparks (a horizontal and a vertical line
// through the centre, `radius` long each way, `sparkWidth` wide).
struct Mark {
    enum class Kind { disc, glow, spark } kind;
    QPointF center;
    double radius;
    QColor color;
};
void dotMarks(
    const QRectF& frame, const Params& params, double t, double amp, const std::function<void(const Mark&)>& draw);
inline constexpr double sparkWidth = 0.6;

// The paints of a frame, each a horizontal gradient across it, with the widths the lines are
// stroked at.
struct Stroke {
    QLinearGradient gradient;
    double width;
};
struct Paints {
    Stroke baseline;
    QLinearGradient band;
    Stroke glow, back, middle, main;
};
[[nodiscard]] Paints paints(const QRectF& frame, const QColor& color);
// The glow's blur, and the pixels per point of its buffer: just under a fifth, so that its
// 5-point line is a hairline there.
inline constexpr double glowRadius = 7;
inline constexpr double glowBufferScale = 0.199;

} // namespace SignalLineGeometry
