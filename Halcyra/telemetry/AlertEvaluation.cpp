/*
 * Decides, for each switched-on rule, whether a snapshot should produce a notification and what it
 * says. Threshold rules go through condition(), which yields a message when a reading crosses the
 * rule's value. due() then holds that message back until the condition has lasted the rule's
 * minutes and its cooldown has passed. The internet and public-address rules track changes
 * instead, through checkInternet and checkPublicIP. Every check reads and writes the caller's
 * AlertState, so one state must be kept across calls for start times, streaks and last values to
 * work.
 */
#include "telemetry/AlertEvaluation.h"

#include "core/Fmt.h"
#include "core/L.h"
#include "telemetry/TFmt.h"

#include <algorithm>

namespace AlertEvaluation {
namespace {

using Kind = AlertRule::Kind;

std::optional<QString> diskLow(const AlertRule& rule, const DiskDetail& disk)
{
    // A total below 1 means no disk reading. Free space is compared in decimal gigabytes: with a
    // value of 10 and 8e9 bytes free, 8 < 10 fires.
    if (disk.total < 1 || !(rule.value > double(disk.free) / 1e9))
        return std::nullopt;
    return LF("Restam só %@ livres no disco.", Fmt::bytes(disk.free));
}

std::optional<QString> cpuHigh(const AlertRule& rule, const CoreSnap& snap)
{
    // The load is a fraction scaled to percent: 0.92 gives 92, which fires against a value of 90.
    if (!(snap.cpu * 100 >= rule.value))
        return std::nullopt;
    return LF("O processador está acima de %ld%% há %ld min.", rule.wholeValue(), rule.wholeMinutes());
}

std::optional<QString> tempHigh(const AlertRule& rule, const CoreSnap& snap)
{
    // Uses the hottest sensor in the CPU group; with no reading there is no alert.
    const std::optional<double> hottest = snap.maxTemp(SMC::Sensor::Group::cpu);
    if (!hottest || !(*hottest >= rule.value))
        return std::nullopt;
    return LF("O processador chegou a %@.", TFmt::temp(hottest));
}

std::optional<QString> battery(const AlertRule& rule, const std::optional<BatteryDetail>& battery)
{
    if (!battery)
        return std::nullopt;
    // A low alert needs the charger out and the level at or below the value; a full alert needs it
    // plugged in and the level at or above.
    if (rule.kind == Kind::batteryLow && !battery->plugged && rule.wholeValue() >= battery->level)
        return LF("Bateria em %ld%%. Conecte o carregador.", battery->level);
    if (rule.kind == Kind::batteryFull && battery->plugged && battery->level >= rule.wholeValue())
        return LF("Bateria carregada até %ld%%. Pode desconectar.", battery->level);
    return std::nullopt;
}

std::optional<QString> btLow(const AlertRule& rule, const QList<BTDevice>& devices)
{
    const qint64 limit = rule.wholeValue();
    // Only the first device at or under the limit is named, even if several are low.
    const auto low = std::find_if(
        devices.begin(), devices.end(), [limit](const BTDevice& device) { return device.lowest() <= limit; });
    if (low == devices.end())
        return std::nullopt;
    return LF("%@ está com %ld%% de bateria.", low->name, low->lowest());
}

double seconds(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000;
}

} // namespace

std::optional<QString> condition(const AlertRule& rule, const CoreSnap& snap, const QList<BTDevice>& bluetooth)
{
    // The internet and public-address kinds give no message here; evaluate handles them
    // separately.
    switch (rule.kind) {
    case Kind::diskLow:
        return diskLow(rule, snap.disk);
    case Kind::memPressure:
        // Fires at pressure level 2 or above; the rule's value is not used.
        if (snap.mem.pressureLevel < 2)
            return std::nullopt;
        return L("A memória está sob pressão. Feche apps que você não está usando.");
    case Kind::cpuHigh:
        return cpuHigh(rule, snap);
    case Kind::tempHigh:
        return tempHigh(rule, snap);
    case Kind::batteryLow:
    case Kind::batteryFull:
        return battery(rule, snap.battery);
    case Kind::btLow:
        return btLow(rule, bluetooth);
    case Kind::internet:
    case Kind::publicIP:
        break;
    }
    return std::nullopt;
}

bool due(const AlertRule& rule, bool met, const QDateTime& now, AlertState& state)
{
    if (!met) {
        // A lapse clears the start time, so a sustained rule must hold again for its full
        // duration.
        state.since.erase(rule.kind);
        return false;
    }
    // try_emplace keeps an existing start, so only the first met snapshot records now.
    const QDateTime start = state.since.try_emplace(rule.kind, now).first->second;
    // With 5 minutes set and a start 240 s ago, 300 > 240 holds the alert back.
    if (rule.sustained() && rule.minutes * 60 > seconds(start, now))
        return false;
    const auto fired = state.fired.find(rule.kind);
    // The fired time is not cleared when the condition lapses, so the cooldown also covers a
    // condition that drops and returns.
    if (fired != state.fired.end() && seconds(fired->second, now) < cooldown)
        return false;
    state.fired[rule.kind] = now;
    return true;
}

std::optional<QString> checkInternet(const QList<Sample>& pingH, std::optional<bool> online, AlertState& state)
{
    if (pingH.isEmpty())
        return std::nullopt;
    const Sample& last = pingH.last();
    // A sample already seen, or an unknown online state, is skipped; the latter does not record
    // the sample time.
    if (state.lastPingT == last.t || !online)
        return std::nullopt;
    state.lastPingT = last.t;
    // A changed value starts a new streak and gives no message yet.
    if (state.candidate != online) {
        state.candidate = online;
        state.streak = 1;
        return std::nullopt;
    }
    state.streak += 1;
    // A repeated value becomes the stable state. Only a change from an earlier stable value
    // speaks: stable true followed by two false samples gives "Sem internet no momento.".
    const std::optional<bool> before = std::exchange(state.stableOnline, state.candidate);
    if (!before || *before == *online)
        return std::nullopt;
    return *online ? L("A internet voltou.") : L("Sem internet no momento.");
}

std::optional<QString> checkPublicIP(const std::optional<QString>& address, AlertState& state)
{
    // The first known address is only recorded; a message comes only when it later changes.
    if (!address || state.lastIP == address)
        return std::nullopt;
    const std::optional<QString> before = std::exchange(state.lastIP, address);
    if (!before)
        return std::nullopt;
    return LF("Seu IP público mudou para %@.", *address);
}

QStringList evaluate(const QList<AlertRule>& rules, const CoreSnap& snap, const AlertReadings& readings,
    const QDateTime& now, AlertState& state)
{
    QStringList messages;
    const auto post = [&messages](const std::optional<QString>& message) {
        if (message)
            messages.append(*message);
    };
    for (const AlertRule& rule : rules) {
        if (!rule.on)
            continue;
        if (rule.kind == Kind::internet) {
            post(checkInternet(readings.pingH, readings.online, state));
        } else if (rule.kind == Kind::publicIP) {
            post(checkPublicIP(readings.publicIP, state));
        } else {
            const std::optional<QString> message = condition(rule, snap, readings.bluetooth);
            // due() runs even without a message, so a lapsed condition resets its start time.
            if (due(rule, message.has_value(), now, state))
                post(message);
        }
    }
    return messages;
}

} // namespace AlertEvaluation
