#pragma once

#include "telemetry/Sample.h"

#include <QColor>
#include <QList>

// One line of a time graph: a telemetry history, oldest first, and the colour of its line
// and area. A plain value; the samples are shared with the history they came from.
struct GraphSeries {
    QList<Sample> samples;
    QColor color;
};
