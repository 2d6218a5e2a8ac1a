#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The internal battery's detailed figures and the power adapter's rating, as a Mac's battery
// registry entry and adapter details carry them: the same key names, units and meanings, so
// that what is made of them reads the same on every host. Any thread.
namespace Platform {

// Whole-number properties of the battery under the Mac's key names: "CycleCount",
// "DesignCapacity" and "AppleRawMaxCapacity" (mAh), "Temperature" (hundredths of a °C),
// "Voltage" (mV), "InstantAmperage" (mA, negative while discharging). A key the system does
// not report is missing. Nothing without an internal battery.
[[nodiscard]] std::optional<QHash<QString, qint64>> batteryRegistry();

// The rated power of the connected power adapter in whole watts; nothing when none is
// connected or it does not tell.
[[nodiscard]] std::optional<qint64> adapterWatts();

// Batteries of the machine's attached devices (a wireless mouse, keyboard or headset) that
// report a charge in percent, in the system's order.
struct DeviceBattery {
    QString name; // the device's product name; may be empty
    qint64 percent = 0;
};
[[nodiscard]] QList<DeviceBattery> deviceBatteries();

} // namespace Platform
