/*
 * Turns two readings of a cumulative counter into a per-second rate, and two dates into seconds.
 */
#include "telemetry/CounterRate.h"

namespace CounterRate {

double perSecond(quint64 current, quint64 previous, double seconds)
{
    // The negated test also catches NaN. For example, 1000 units over 0.2 s is divided by 0.5,
    // giving 2000 per second.
    if (!(seconds >= 0.5))
        seconds = 0.5;
    return current < previous ? 0 : double(current - previous) / seconds;
}

double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

} // namespace CounterRate
