#pragma once

#include "monitor/GraphSeries.h"

#include <QList>

#include <optional>

// The arithmetic shared by the time graph's geometry and its cached drawing: where a
// window ends and starts, its scale, and where a sample lands. Pure; any thread.
namespace TimeScale {

// A sample's time in milliseconds since the epoch.
[[nodiscard]] inline qint64 ms(const Sample& sample)
{
    return sample.t.toMSecsSinceEpoch();
}

// The latest last sample of the series; nothing when all are empty.
[[nodiscard]] std::optional<qint64> end(const QList<GraphSeries>& series);

// The index of the first sample at or after `t` (the samples are in time order).
[[nodiscard]] qsizetype firstFrom(const QList<Sample>& samples, qint64 t);

// The value on the top edge: `maxValue` when set, else the largest finite value at or after
// `start` with 15 % headroom (never below 1e-9), or 1.15 with no such value.
[[nodiscard]] double top(const QList<GraphSeries>& series, qint64 start, std::optional<double> maxValue);

// Seconds between two samples that break a line: a fortieth of the window, at least 20.
[[nodiscard]] double gap(double window);

// The height of a value on a canvas `height` high: a ratio to `top` clamped to 0…1, not a
// number counting as 0.
[[nodiscard]] double y(double value, double top, double height);

// True when the window can be drawn at all.
[[nodiscard]] bool usable(double window);

} // namespace TimeScale
