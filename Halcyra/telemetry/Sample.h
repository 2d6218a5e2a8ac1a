#pragma once

#include <QDateTime>

// One point of a time history: the telemetry engine's one-hour histories and the monitor
// page's graphs. A plain value; `t` is the date of the snapshot the value was taken in.
struct Sample {
    QDateTime t;
    double v = 0;

    friend bool operator==(const Sample&, const Sample&) = default;
};
