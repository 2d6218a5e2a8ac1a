#pragma once

#include <QString>

#include <optional>

// The internal battery as the collector reads it. A plain value; absent fields are readings
// the machine does not give.
struct BatteryDetail {
    qint64 level = 0; // percent, whole number
    bool charging = false;
    bool plugged = false; // running on the external power adapter
    bool full = false; // the power source reports the battery charged
    std::optional<qint64> cycles;
    std::optional<qint64> designCap; // in the battery's own capacity unit
    std::optional<qint64> maxCap; // present full-charge capacity, same unit
    std::optional<QString> condition; // the system's battery-health text, passed through
    std::optional<double> temperature; // °C
    std::optional<double> voltage; // millivolts
    std::optional<double> amperage; // milliamperes, negative while discharging
    std::optional<qint64> minutesLeft; // to full while charging, to empty otherwise
    std::optional<qint64> adapterWatts; // rated power of the connected adapter

    // maxCap / designCap, at most 1; absent unless both are known and above 0.
    [[nodiscard]] std::optional<double> health() const;
    // The power into or out of the battery in watts, sign dropped; absent unless both voltage
    // (above 0) and current are known.
    [[nodiscard]] std::optional<double> watts() const;

    friend bool operator==(const BatteryDetail&, const BatteryDetail&) = default;
};
