// The collector's network and battery readings and the pure rules that make them.
#include "telemetry/Collector.h"

#include <array>

namespace {

using Registry = QHash<QString, qint64>;

// A registry number that is present and not 0, tried key by key.
std::optional<qint64> firstNonZero(const Registry& registry, std::initializer_list<const char*> keys)
{
    // Keys are tried in the order given. A 0 value is treated like a missing key, so a later key
    // can still supply the number.
    for (const char* key : keys) {
        const auto it = registry.constFind(QString::fromLatin1(key));
        if (it != registry.cend() && *it != 0)
            return *it;
    }
    return std::nullopt;
}

void addRegistry(BatteryDetail& battery, const Registry& registry)
{
    battery.cycles = firstNonZero(registry, { "CycleCount" });
    battery.designCap = firstNonZero(registry, { "DesignCapacity" });
    // The raw maximum is kept only between a quarter and twice the design capacity. With design
    // 5000 that is 1250 to 10000, and with no design capacity any non-zero raw value is kept.
    const auto raw = firstNonZero(registry, { "AppleRawMaxCapacity", "NominalChargeCapacity", "Qmax" });
    // A raw capacity far from the design one is a misreading, not a battery.
    if (raw && (!battery.designCap || (*raw <= 2 * *battery.designCap && *raw >= *battery.designCap / 4)))
        battery.maxCap = raw;
    // The registry gives hundredths of a degree, so 3050 becomes 30.5 °C. Only readings strictly
    // between 0 and 90 are kept.
    if (const auto hundredths = firstNonZero(registry, { "Temperature", "VirtualTemperature", "BatteryTemperature" })) {
        const double celsius = double(*hundredths) / 100.0;
        if (celsius > 0 && celsius < 90)
            battery.temperature = celsius;
    }
    if (const auto millivolts = firstNonZero(registry, { "Voltage", "AppleRawBatteryVoltage" });
        millivolts && *millivolts > 0)
        battery.voltage = double(*millivolts);
    // Only the low 16 bits are read as a signed value, so 65036 and −500 both give −500 mA, which
    // is a negative current.
    if (const auto milliamps = firstNonZero(registry, { "InstantAmperage", "Amperage" }))
        battery.amperage = double(qint16(quint16(quint64(*milliamps) & 0xffff)));
}

} // namespace

std::optional<BatteryDetail> Collector::battery()
{
    return batteryFrom(Platform::powerSources(), Platform::batteryRegistry(), Platform::adapterWatts());
}

std::optional<BatteryDetail> Collector::batteryFrom(const QList<Platform::PowerSource>& sources,
    const std::optional<QHash<QString, qint64>>& registry, std::optional<qint64> adapterWatts)
{
    // Only the first source typed InternalBattery is used. A machine without one gets no battery
    // detail at all.
    const auto source = std::find_if(sources.cbegin(), sources.cend(),
        [](const Platform::PowerSource& s) { return s.type == QLatin1String("InternalBattery"); });
    if (source == sources.cend())
        return std::nullopt;
    BatteryDetail battery;
    const qint64 current = source->currentCapacity.value_or(0);
    // With no maximum, the current value is read as a percentage out of 100. A maximum of 0 or
    // below is raised to 1 so the division cannot fail. For example, current 45 and max 90 give
    // level 50, with integer division truncating.
    const qint64 max = source->maxCapacity ? std::max<qint64>(*source->maxCapacity, 1) : 100;
    battery.level = current * 100 / max;
    battery.charging = source->isCharging.value_or(false);
    battery.plugged = source->powerSourceState == QLatin1String("AC Power");
    battery.full = source->isCharged.value_or(false);
    battery.condition = source->batteryHealth;
    // While charging, the time to full is used, otherwise the time to empty. Only 1 to 5999
    // minutes are kept, so 0 and sentinel values are dropped.
    const auto minutes = battery.charging ? source->timeToFullCharge : source->timeToEmpty;
    if (minutes && *minutes >= 1 && *minutes <= 5999)
        battery.minutesLeft = minutes;
    if (registry)
        addRegistry(battery, *registry);
    battery.adapterWatts = adapterWatts;
    return battery;
}

Collector::PowerProfile Collector::powerProfile()
{
    PowerProfile profile;
    const auto registry = Platform::batteryRegistry();
    if (!registry)
        return profile;
    const auto design = firstNonZero(*registry, { "DesignCapacity" });
    const auto full = firstNonZero(*registry, { "AppleRawMaxCapacity" });
    // Health is a ratio, e.g. full 4500 over design 5000 gives 0.9. Unlike battery(), the raw
    // maximum here is not range-checked.
    if (design && full && *design > 0)
        profile.health = double(*full) / double(*design);
    for (const Platform::PowerSource& source : Platform::powerSources()) {
        if (source.type == QLatin1String("InternalBattery")) {
            profile.condition = source.batteryHealth;
            break;
        }
    }
    // Here the cycle count is read directly, so a stored 0 is kept, whereas battery() drops it
    // through firstNonZero.
    if (const auto cycles = registry->constFind(QStringLiteral("CycleCount")); cycles != registry->cend())
        profile.cycles = *cycles;
    return profile;
}

NetDetail Collector::netDetail()
{
    return netDetailFrom(Platform::primaryRoute(), Platform::interfaceAddresses());
}

NetDetail Collector::netDetailFrom(
    const Platform::PrimaryRoute& route, const std::optional<QList<Platform::InterfaceAddress>>& addresses)
{
    static const std::array<QLatin1String, 6> tunnels { QLatin1String("utun"), QLatin1String("ipsec"),
        QLatin1String("ppp"), QLatin1String("tun"), QLatin1String("tap"), QLatin1String("wg") };
    NetDetail net;
    net.iface = route.iface;
    net.router = route.router;
    if (!addresses)
        return net;
    for (const Platform::InterfaceAddress& address : *addresses) {
        // The VPN check runs on every interface's IPv4 addresses before the route filter below.
        // When several tunnels match, the last one listed wins.
        if (!address.v6 && std::any_of(tunnels.cbegin(), tunnels.cend(), [&](const QLatin1String& prefix) {
                return address.iface.startsWith(prefix);
            }))
            net.vpn = address.iface;
        // Local addresses come only from the primary route's interface: its first IPv4 address and
        // its first non-link-local IPv6 address. The zone is cut off, so "2001:db8::1%en0" becomes
        // "2001:db8::1".
        if (!net.iface || address.iface != *net.iface)
            continue;
        if (!address.v6 && !net.localV4)
            net.localV4 = address.text;
        else if (address.v6 && !net.localV6 && !address.text.toLower().startsWith(QLatin1String("fe80")))
            net.localV6 = address.text.section(u'%', 0, 0);
    }
    return net;
}
