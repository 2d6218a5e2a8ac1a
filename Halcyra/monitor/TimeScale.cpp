/*
 * Converts sample dates to epoch milliseconds and derives a window's end, scale, gap and heights
 * from them. SampleTimes keeps the previous history and its times, and reuses the conversion for
 * the samples that the new history shares with the old one.
 */
#include "monitor/TimeScale.h"

#include "design/theme/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TimeScale {

Times times(const QList<Sample>& samples)
{
    Times out;
    out.reserve(samples.size());
    for (const Sample& sample : samples)
        out << sample.t.toMSecsSinceEpoch();
    return out;
}

QList<Times> times(const QList<GraphSeries>& series)
{
    QList<Times> out;
    out.reserve(series.size());
    for (const GraphSeries& s : series)
        out << times(s.samples);
    return out;
}

std::optional<qint64> end(const QList<Times>& times)
{
    std::optional<qint64> latest;
    for (const Times& t : times) {
        if (!t.isEmpty() && (!latest || t.constLast() > *latest))
            latest = t.constLast();
    }
    return latest;
}

qsizetype firstFrom(const Times& times, qint64 t)
{
    // Needs ascending times; returns the size when every time is earlier than t.
    return std::lower_bound(times.cbegin(), times.cend(), t) - times.cbegin();
}

double top(const QList<GraphSeries>& series, const QList<Times>& times, qint64 start, std::optional<double> maxValue)
{
    if (maxValue)
        return *maxValue;
    double largest = 0;
    bool any = false;
    for (qsizetype i = 0; i < series.size() && i < times.size(); ++i) {
        const QList<Sample>& samples = series[i].samples;
        for (qsizetype k = firstFrom(times[i], start); k < samples.size(); ++k) {
            const double v = samples[k].v;
            if (std::isfinite(v)) {
                // The first finite value seeds the maximum, so a history of negative values still
                // has a largest one.
                largest = any ? std::max(largest, v) : v;
                any = true;
            }
        }
    }
    if (!any)
        return 1.15;
    // Example: a largest value of 2 gives a top of 2.3; a largest value of −5 gives −5.75, which
    // is raised to 1e-9.
    const double headroom = largest * 1.15;
    // A value near the largest double would make the top infinite and every ratio zero.
    return std::isfinite(headroom) ? std::max(headroom, 1e-9) : std::numeric_limits<double>::max();
}

double gap(double window)
{
    // A 120 s window gives 3, raised to 20; a 3600 s window gives 90.
    return std::max(window / 40, 20.0);
}

double y(double value, double top, double height)
{
    // Example: a value of 0.5 with a top of 1 on a 40-high canvas lands at y 20; y grows downward.
    return height * (1 - Geometry::unit(value / top));
}

bool usable(double window)
{
    return std::isfinite(window) && window > 0;
}

} // namespace TimeScale

const TimeScale::Times& SampleTimes::update(const QList<Sample>& samples)
{
    // The same shared list data with the same size is the same history, so the times are still
    // valid.
    if (samples.isSharedWith(m_samples) && samples.size() == m_samples.size())
        return m_times;
    // Dates compare without converting; where the new history's first sample stood in the
    // old one, the two agree for as long as their dates do.
    const auto byDate = [](const Sample& a, const Sample& b) { return a.t < b.t; };
    // The place where the new history's first date would stand in the old one.
    qsizetype old = samples.isEmpty()
        ? 0
        : std::lower_bound(m_samples.cbegin(), m_samples.cend(), samples.constFirst(), byDate) - m_samples.cbegin();
    TimeScale::Times times;
    times.reserve(samples.size());
    for (const Sample& sample : samples) {
        if (old < m_samples.size() && m_samples[old].t == sample.t) {
            times << m_times[old++];
        } else {
            // After the first date that differs, every later sample is converted afresh; the two
            // are not matched up again.
            old = m_samples.size();
            times << sample.t.toMSecsSinceEpoch();
        }
    }
    m_samples = samples;
    m_times = std::move(times);
    return m_times;
}
