/*
 * Summarises the snapshot's sensor list for one group, as the mean or the hottest reading. Both
 * answers are absent when no sensor belongs to the group.
 */
#include "telemetry/CoreSnap.h"

#include <algorithm>

std::optional<double> CoreSnap::temp(SMC::Sensor::Group group) const
{
    double sum = 0;
    int count = 0;
    for (const SMC::Sensor& sensor : sensors) {
        if (sensor.group != group)
            continue;
        sum += sensor.value;
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

std::optional<double> CoreSnap::maxTemp(SMC::Sensor::Group group) const
{
    // The first matching sensor seeds the maximum, so a group whose readings are all negative
    // still returns its true hottest value.
    std::optional<double> hottest;
    for (const SMC::Sensor& sensor : sensors) {
        if (sensor.group == group)
            hottest = hottest ? std::max(*hottest, sensor.value) : sensor.value;
    }
    return hottest;
}
