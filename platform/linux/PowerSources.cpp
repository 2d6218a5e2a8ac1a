/*
 * Builds one PowerSource for each supply that isSource accepts, from its uevent fields. Capacity
 * comes from the percentage, else the energy pair, else the charge pair; charging comes from
 * STATUS; whether the machine is on an adapter comes from every supply listed. A time estimate in
 * minutes is filled only in the direction the battery is moving. The supplies are read once per
 * call and handed down, so each source sees the same adapters.
 */
#include "platform/PowerSources.h"

#include "platform/linux/PowerSupplies.h"

#include <cstdlib>

namespace Platform {
namespace {

using PowerSupplies::Fields;
using PowerSupplies::isSource;
using PowerSupplies::number;
using PowerSupplies::text;

// On the adapter: a mains or USB supply that is online; without any, what the battery says.
bool onExternalPower(const QList<Fields>& all, const Fields& battery)
{
    // With adapters present but none online, the machine is on battery whatever the battery's
    // status says.
    bool anyAdapter = false;
    for (const Fields& supply : all) {
        const QByteArray type = text(supply, "TYPE");
        if (type != "Mains" && !type.startsWith("USB"))
            continue;
        anyAdapter = true;
        // A missing ONLINE field counts as offline.
        if (number(supply, "ONLINE").value_or(0) == 1)
            return true;
    }
    const QByteArray status = text(battery, "STATUS");
    // Without any adapter entry, "Not charging" still means external power, as a battery on
    // battery power would be discharging.
    return !anyAdapter && (status == "Charging" || status == "Full" || status == "Not charging");
}

// Minutes from the kernel's seconds, or from the energy (or charge) left and the present draw.
std::optional<qint64> minutes(const Fields& supply, bool toFull)
{
    // Seconds are floored: 5399 s gives 89 minutes.
    if (const auto seconds = number(supply, toFull ? "TIME_TO_FULL_NOW" : "TIME_TO_EMPTY_NOW"))
        return *seconds / 60;
    auto now = number(supply, "ENERGY_NOW");
    auto full = number(supply, "ENERGY_FULL");
    auto draw = number(supply, "POWER_NOW");
    // Any missing member of the energy trio makes the whole estimate use the charge trio instead.
    if (!now || !full || !draw) {
        now = number(supply, "CHARGE_NOW");
        full = number(supply, "CHARGE_FULL");
        draw = number(supply, "CURRENT_NOW");
    }
    if (!now || !full || !draw || *draw == 0)
        return std::nullopt;
    const qint64 left = toFull ? *full - *now : *now;
    // The sign of the draw is ignored: now 30000000 and draw -15000000 give 30000000 × 60 /
    // 15000000 = 120 minutes; a level above full gives nothing.
    return left < 0 ? std::nullopt : std::optional<qint64>(left * 60 / std::abs(*draw));
}

PowerSource describe(const QList<Fields>& all, const Fields& supply)
{
    PowerSource source;
    // Only types Battery and UPS pass isSource, so anything not a UPS here is a battery.
    source.type = text(supply, "TYPE") == "UPS" ? QStringLiteral("UPS") : QStringLiteral("InternalBattery");
    // The percentage wins, with maxCapacity 100, so current over max is always the charged
    // fraction.
    if (const auto percent = number(supply, "CAPACITY")) {
        source.currentCapacity = percent;
        source.maxCapacity = 100;
    } else if (number(supply, "ENERGY_NOW")) {
        source.currentCapacity = number(supply, "ENERGY_NOW");
        source.maxCapacity = number(supply, "ENERGY_FULL");
    } else {
        source.currentCapacity = number(supply, "CHARGE_NOW");
        source.maxCapacity = number(supply, "CHARGE_FULL");
    }
    const QByteArray status = text(supply, "STATUS");
    // Without STATUS both stay unset, not false.
    if (!status.isEmpty()) {
        source.isCharging = status == "Charging";
        source.isCharged = status == "Full";
    }
    source.powerSourceState
        = onExternalPower(all, supply) ? QStringLiteral("AC Power") : QStringLiteral("Battery Power");
    // On external power and not charging there is no estimate in either direction.
    if (source.isCharging.value_or(false))
        source.timeToFullCharge = minutes(supply, true);
    else if (source.powerSourceState == QLatin1String("Battery Power"))
        source.timeToEmpty = minutes(supply, false);
    const QByteArray health = text(supply, "HEALTH");
    if (!health.isEmpty())
        source.batteryHealth = QString::fromUtf8(health);
    return source;
}

} // namespace

QList<PowerSource> powerSources()
{
    // Read once, so every source is described against the same adapters.
    const QList<Fields> all = PowerSupplies::all();
    QList<PowerSource> sources;
    for (const Fields& supply : all) {
        if (isSource(supply))
            sources.append(describe(all, supply));
    }
    return sources;
}

} // namespace Platform
