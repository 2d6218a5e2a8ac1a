#pragma once

#include "monitor/GraphSeries.h"

#include <QList>

#include <optional>

// The arithmetic shared by the time graph's geometry and its cached drawing: where a
// window ends and starts, its scale, and where a sample lands. Times are milliseconds since
// the epoch, one list per series beside its samples (`times`): converting a date in local
// time asks the C library for the zone, which costs microseconds, so the cached drawing
// converts each sample once (`SampleTimes`). Pure; any thread.
namespace TimeScale {

using Times = QList<qint64>;

// Every sample's time.
[[nodiscard]] Times times(const QList<Sample>& samples);
[[nodiscard]] QList<Times> times(const QList<GraphSeries>& series);

// The latest last time of the series; nothing when all are empty.
[[nodiscard]] std::optional<qint64> end(const QList<Times>& times);

// The index of the first time at or after `t` (times are in order).
[[nodiscard]] qsizetype firstFrom(const Times& times, qint64 t);

// The value on the top edge: `maxValue` when set, else the largest finite value at or after
// `start` with 15 % headroom (never below 1e-9), or 1.15 with no such value.
[[nodiscard]] double top(
    const QList<GraphSeries>& series, const QList<Times>& times, qint64 start, std::optional<double> maxValue);

// Seconds between two samples that break a line: a fortieth of the window, at least 20.
[[nodiscard]] double gap(double window);

// The height of a value on a canvas `height` high: a ratio to `top` clamped to 0…1, not a
// number counting as 0.
[[nodiscard]] double y(double value, double top, double height);

// True when the window can be drawn at all.
[[nodiscard]] bool usable(double window);

} // namespace TimeScale

// The times of one history, converted once: each call with the history grown at its end
// and trimmed at its front converts only the samples it has not seen. GUI thread.
class SampleTimes {
public:
    const TimeScale::Times& update(const QList<Sample>& samples);

private:
    QList<Sample> m_samples;
    TimeScale::Times m_times;
};
