#include "monitor/TimeScale.h"

#include "design/theme/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TimeScale {

std::optional<qint64> end(const QList<GraphSeries>& series)
{
    std::optional<qint64> latest;
    for (const GraphSeries& s : series) {
        if (s.samples.isEmpty())
            continue;
        const qint64 t = ms(s.samples.constLast());
        if (!latest || t > *latest)
            latest = t;
    }
    return latest;
}

qsizetype firstFrom(const QList<Sample>& samples, qint64 t)
{
    const auto it
        = std::partition_point(samples.cbegin(), samples.cend(), [t](const Sample& sample) { return ms(sample) < t; });
    return it - samples.cbegin();
}

double top(const QList<GraphSeries>& series, qint64 start, std::optional<double> maxValue)
{
    if (maxValue)
        return *maxValue;
    double largest = -std::numeric_limits<double>::infinity();
    bool any = false;
    for (const GraphSeries& s : series) {
        for (qsizetype i = firstFrom(s.samples, start); i < s.samples.size(); ++i) {
            const double v = s.samples[i].v;
            if (std::isfinite(v)) {
                largest = any ? std::max(largest, v) : v;
                any = true;
            }
        }
    }
    if (!any)
        return 1.15;
    const double headroom = largest * 1.15;
    // A value near the largest double would make the top infinite and every ratio zero.
    return std::isfinite(headroom) ? std::max(headroom, 1e-9) : std::numeric_limits<double>::max();
}

double gap(double window)
{
    return std::max(window / 40, 20.0);
}

double y(double value, double top, double height)
{
    return height * (1 - Geometry::unit(value / top));
}

bool usable(double window)
{
    return std::isfinite(window) && window > 0;
}

} // namespace TimeScale
