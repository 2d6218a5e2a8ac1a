#pragma once

#include "telemetry/AlertRule.h"
#include "telemetry/BTDevice.h"
#include "telemetry/CoreSnap.h"
#include "telemetry/Sample.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// What the rules read of the telemetry engine besides the snapshot itself, as it stands when
// the snapshot is delivered.
struct AlertReadings {
    QList<BTDevice> bluetooth;
    QList<Sample> pingH; // one sample per latency probe
    std::optional<bool> online; // absent before the first latency probe
    std::optional<QString> publicIP;
};

// What the alert engine remembers between snapshots, in memory only.
struct AlertState {
    std::map<AlertRule::Kind, QDateTime> since; // the condition has held without a break since
    std::map<AlertRule::Kind, QDateTime> fired; // the kind last spoke at
    std::optional<QString> lastIP; // the public address last seen
    std::optional<bool> stableOnline; // the online state last confirmed
    std::optional<bool> candidate; // the online state of the latest latency samples
    int streak = 0; // how many new latency samples in a row showed the candidate
    std::optional<QDateTime> lastPingT; // the latency sample looked at last

    friend bool operator==(const AlertState&, const AlertState&) = default;
};

// The alert rules tested against readings: which rules speak now and what they say. Pure
// functions of the rules, the readings, the time and the state they update; the engine calls
// them on every snapshot. Any thread.
namespace AlertEvaluation {

// Seconds during which a kind that spoke stays silent, even if its condition cleared and
// came back in between.
constexpr double cooldown = 1800;

// The message of one of the seven threshold kinds when the readings meet its condition;
// nothing when they don't (and for the internet and public-address kinds).
[[nodiscard]] std::optional<QString> condition(
    const AlertRule& rule, const CoreSnap& snap, const QList<BTDevice>& bluetooth);

// Whether a threshold rule speaks now, given whether its condition holds: a lasting kind
// only once its condition has held for its minutes, any kind at most once per cool-down.
// Keeps `since` and `fired` of the rule's kind.
[[nodiscard]] bool due(const AlertRule& rule, bool met, const QDateTime& now, AlertState& state);

// A change of the online state, reported once two new latency samples in a row agree on it;
// the first confirmed state is taken silently.
[[nodiscard]] std::optional<QString> checkInternet(
    const QList<Sample>& pingH, std::optional<bool> online, AlertState& state);

// A public address different from the one seen before; the first one is taken silently.
[[nodiscard]] std::optional<QString> checkPublicIP(const std::optional<QString>& address, AlertState& state);

// Every rule that is on, in order: the messages to post now.
[[nodiscard]] QStringList evaluate(const QList<AlertRule>& rules, const CoreSnap& snap, const AlertReadings& readings,
    const QDateTime& now, AlertState& state);

} // namespace AlertEvaluation
