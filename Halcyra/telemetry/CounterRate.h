#pragma once

#include <QDateTime>

// Turning two readings of a cumulative counter into a rate, the one rule of every network,
// disk, paging and process figure. Pure; any thread.
namespace CounterRate {

// Per second over `seconds`, raised to half a second when shorter (or negative, or not a
// number); 0 when the counter went back.
[[nodiscard]] double perSecond(quint64 current, quint64 previous, double seconds);

// Seconds from `from` to `to`; negative when `to` comes first.
[[nodiscard]] double secondsBetween(const QDateTime& from, const QDateTime& to);

} // namespace CounterRate
