/*
 * Turns the kernel's power_supply fields into the keys and units of a Mac's battery registry.
 * batteryRegistry takes the internal battery from PowerSupplies::all() and sets each key only when
 * its source fields exist. adapterWatts and deviceBatteries scan the same supplies: one for an
 * online mains or USB adapter, the other for device-scope batteries such as peripherals.
 */
#include "platform/BatteryRegistry.h"

#include "platform/linux/PowerSupplies.h"

#include <cmath>
#include <cstdlib>

namespace Platform {
namespace {

using PowerSupplies::Fields;
using PowerSupplies::number;
using PowerSupplies::text;

// A capacity in mAh. Batteries that count energy (µWh) are turned into charge at their
// design voltage; without one they stay in mWh, which keeps the ratio of the two capacities.
std::optional<qint64> capacity(const Fields& battery, const char* charge, const char* energy)
{
    // Charge is given in µAh: 4500000 becomes 4500 mAh.
    if (const auto microAmpHours = number(battery, charge))
        return *microAmpHours / 1000;
    const auto microWattHours = number(battery, energy);
    if (!microWattHours)
        return std::nullopt;
    const auto microVolts = number(battery, "VOLTAGE_MIN_DESIGN");
    // For example, 50000000 µWh at a design voltage of 11550000 µV gives 50e6 × 1000 / 11.55e6 =
    // 4329 mAh.
    if (microVolts && *microVolts > 0)
        return qint64(double(*microWattHours) * 1000.0 / double(*microVolts));
    // Without a usable design voltage the value stays in mWh.
    return *microWattHours / 1000;
}

// The current in mA with the Mac's sign: negative while the battery discharges (the kernel's
// sign differs between drivers).
std::optional<qint64> amperage(const Fields& battery)
{
    std::optional<qint64> milliAmps;
    if (const auto microAmps = number(battery, "CURRENT_NOW")) {
        // The absolute value drops the driver's own sign, so the sign below comes only from
        // STATUS.
        milliAmps = std::abs(*microAmps) / 1000;
    } else {
        const auto microWatts = number(battery, "POWER_NOW");
        const auto microVolts = number(battery, "VOLTAGE_NOW");
        // For example, 10000000 µW at 12000000 µV gives 833 mA.
        if (microWatts && microVolts && *microVolts > 0)
            milliAmps = qint64(std::abs(double(*microWatts)) * 1000.0 / double(*microVolts));
    }
    // Only "Discharging" turns the value negative; charging, full and unknown states stay
    // positive.
    if (milliAmps && text(battery, "STATUS") == "Discharging")
        *milliAmps = -*milliAmps;
    return milliAmps;
}

void put(QHash<QString, qint64>& properties, const char* key, std::optional<qint64> value)
{
    // An absent value leaves the key out rather than storing a zero.
    if (value)
        properties.insert(QString::fromLatin1(key), *value);
}

} // namespace

std::optional<QHash<QString, qint64>> batteryRegistry()
{
    const auto battery = PowerSupplies::internalBattery(PowerSupplies::all());
    if (!battery)
        return std::nullopt;
    QHash<QString, qint64> properties;
    put(properties, "CycleCount", number(*battery, "CYCLE_COUNT"));
    put(properties, "DesignCapacity", capacity(*battery, "CHARGE_FULL_DESIGN", "ENERGY_FULL_DESIGN"));
    put(properties, "AppleRawMaxCapacity", capacity(*battery, "CHARGE_FULL", "ENERGY_FULL"));
    // TEMP is in tenths of a degree, so ×10 gives hundredths: 312 becomes 3120.
    if (const auto tenths = number(*battery, "TEMP"))
        properties.insert(QStringLiteral("Temperature"), *tenths * 10);
    if (const auto microVolts = number(*battery, "VOLTAGE_NOW"))
        properties.insert(QStringLiteral("Voltage"), *microVolts / 1000);
    put(properties, "InstantAmperage", amperage(*battery));
    return properties;
}

std::optional<qint64> adapterWatts()
{
    for (const Fields& supply : PowerSupplies::all()) {
        const QByteArray type = text(supply, "TYPE");
        // Only Mains and USB* supplies count, and only those whose ONLINE is exactly 1; a missing
        // ONLINE field counts as offline.
        if ((type != "Mains" && !type.startsWith("USB")) || number(supply, "ONLINE").value_or(0) != 1)
            continue;
        const auto microVolts = number(supply, "VOLTAGE_MAX");
        const auto microAmps = number(supply, "CURRENT_MAX");
        if (microVolts && microAmps && *microVolts > 0 && *microAmps > 0)
            return qint64(std::llround(double(*microVolts) * double(*microAmps) / 1e12));
    }
    return std::nullopt;
}

QList<DeviceBattery> deviceBatteries()
{
    QList<DeviceBattery> found;
    for (const Fields& supply : PowerSupplies::all()) {
        // Supplies without a CAPACITY are skipped; a model name may end up empty after trimming.
        if (text(supply, "SCOPE") != "Device")
            continue;
        if (const auto percent = number(supply, "CAPACITY"))
            found.append({ QString::fromUtf8(text(supply, "MODEL_NAME")).trimmed(), *percent });
    }
    return found;
}

} // namespace Platform
