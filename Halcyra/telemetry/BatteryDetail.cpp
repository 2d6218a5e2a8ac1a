/*
 * Derives the battery's health and power from its raw capacities, voltage and current.
 */
#include "telemetry/BatteryDetail.h"

#include <algorithm>
#include <cmath>

std::optional<double> BatteryDetail::health() const
{
    if (!designCap || !maxCap || *designCap <= 0 || *maxCap <= 0)
        return std::nullopt;
    // Capped so a capacity above design reads as full health: 5200 over 5000 gives 1.0.
    return std::min(double(*maxCap) / double(*designCap), 1.0);
}

std::optional<double> BatteryDetail::watts() const
{
    // The negated test also rejects a NaN voltage.
    if (!voltage || !amperage || !(*voltage > 0))
        return std::nullopt;
    // Millivolts times milliamperes are microwatts.
    return std::abs(*voltage * *amperage) / 1'000'000.0;
}
