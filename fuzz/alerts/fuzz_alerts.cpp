// Feeds arbitrary bytes as the alert rules stored in the settings ("alertRules"), as the alert
// engine reads them at start: decoded, merged into the nine rules, then evaluated against
// readings that meet every condition at some threshold, at one moment and again once the
// longest wait and the cool-down have passed. Rules that decode must write back to the same
// rules, and the merge always gives the nine kinds in order.
#include "support/FuzzSupport.h"
#include "telemetry/AlertEvaluation.h"
#include "telemetry/AlertRule.h"

#include <cstdint>

namespace {

CoreSnap busyMachine()
{
    CoreSnap snap;
    snap.cpu = 0.97;
    snap.mem.pressureLevel = 4;
    snap.disk = DiskDetail { 500'000'000'000, 3'000'000'000, 0 };
    BatteryDetail battery;
    battery.level = 7;
    snap.battery = battery;
    snap.sensors = { SMC::Sensor { QStringLiteral("TC0P"), SMC::Sensor::Group::cpu, 99.5 } };
    return snap;
}

AlertReadings readings(const QDateTime& at, bool online, const QString& address)
{
    const BTDevice mouse { QStringLiteral("Mouse"), QStringLiteral("mouse"), { { QString(), 4 } } };
    return AlertReadings { { mouse }, { Sample { at, online ? 21.0 : 0.0 } }, online, address };
}

void checkStoredForm(const QList<AlertRule>& rules)
{
    const std::optional<QByteArray> stored = AlertRule::encode(rules);
    if (!stored)
        return;
    const std::optional<QList<AlertRule>> again = AlertRule::decode(*stored);
    if (!again || *again != rules)
        FuzzSupport::fail("stored rules do not read back as the rules that were stored");
}

void evaluate(QList<AlertRule> rules)
{
    for (AlertRule& rule : rules) {
        rule.on = true;
        (void)rule.title();
        (void)rule.wholeValue();
        (void)rule.wholeMinutes();
    }
    const CoreSnap snap = busyMachine();
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    AlertState state;
    (void)AlertEvaluation::evaluate(rules, snap, readings(start, true, QStringLiteral("192.0.2.1")), start, state);
    (void)AlertEvaluation::evaluate(
        rules, snap, readings(start.addSecs(1), false, QStringLiteral("192.0.2.2")), start.addSecs(1), state);
    const QDateTime later = start.addDays(400);
    (void)AlertEvaluation::evaluate(rules, snap, readings(later, false, QStringLiteral("192.0.2.3")), later, state);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::silenceMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto stored = AlertRule::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!stored)
        return 0;
    checkStoredForm(*stored);
    const QList<AlertRule> rules = AlertRule::merged(*stored);
    if (rules.size() != qsizetype(AlertRule::allKinds.size()))
        FuzzSupport::fail("the merged rules are not one per kind");
    for (qsizetype i = 0; i < rules.size(); ++i) {
        if (rules[i].kind != AlertRule::allKinds[size_t(i)])
            FuzzSupport::fail("the merged rules are not in the order of the kinds");
    }
    evaluate(rules);
    return 0;
}
