#pragma once

#include <QList>
#include <QString>

#include <optional>

// The machine's power sources (internal batteries, UPSs) as the system describes them: the
// fields a Mac's power-source description carries, with the same meanings and units, so
// that what is made of them reads the same on every host. Any thread.
namespace Platform {

struct PowerSource {
    QString type; // "InternalBattery" or "UPS"
    std::optional<qint64> currentCapacity; // in the unit of maxCapacity (percent on most)
    std::optional<qint64> maxCapacity;
    std::optional<bool> isCharging;
    std::optional<bool> isCharged;
    QString powerSourceState; // "AC Power" on the external adapter, "Battery Power" otherwise
    std::optional<qint64> timeToFullCharge; // minutes
    std::optional<qint64> timeToEmpty; // minutes
    std::optional<QString> batteryHealth; // the system's own text
};

// In the system's order; empty when there is none or they cannot be read.
[[nodiscard]] QList<PowerSource> powerSources();

} // namespace Platform
