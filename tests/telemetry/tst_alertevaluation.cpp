// The alert rules against readings: each kind's condition and message, the timing of lasting
// conditions and of the cool-down, the internet and public-address changes.
#include "tests/support/TestEnv.h"

#include "core/Fmt.h"
#include "core/L.h"
#include "telemetry/AlertEvaluation.h"
#include "telemetry/TFmt.h"

using Kind = AlertRule::Kind;
using Group = SMC::Sensor::Group;
using OptionalText = std::optional<QString>;
using Devices = QList<BTDevice>;
// (seconds from the start, condition met)
using Steps = QList<std::pair<int, bool>>;
// (latency sample's time in seconds, online: -1 absent, 0 off, 1 on) per evaluation
using PingSteps = QList<std::pair<int, int>>;

// Both types are used as QTest data columns and fetched with QFETCH, which requires them to be
// registered as metatypes.
Q_DECLARE_METATYPE(CoreSnap)
Q_DECLARE_METATYPE(Kind)

namespace {

// A fixed instant, so every test gives its times as offsets in seconds from it.
const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000);

// Every rule built here is switched on; only the kind, threshold and minutes differ.
AlertRule rule(Kind kind, double value, double minutes = 0)
{
    return { kind, true, value, minutes };
}

CoreSnap withDisk(qint64 total, qint64 free)
{
    CoreSnap snap;
    snap.disk = { total, free, 0 };
    return snap;
}

CoreSnap withPressure(qint64 level)
{
    CoreSnap snap;
    snap.mem.pressureLevel = level;
    return snap;
}

CoreSnap withLoad(double cpu)
{
    CoreSnap snap;
    snap.cpu = cpu;
    return snap;
}

CoreSnap withSensors(const QList<SMC::Sensor>& sensors)
{
    CoreSnap snap;
    snap.sensors = sensors;
    return snap;
}

CoreSnap withBattery(qint64 level, bool plugged)
{
    CoreSnap snap;
    BatteryDetail battery;
    battery.level = level;
    battery.plugged = plugged;
    snap.battery = battery;
    return snap;
}

// Each level becomes one unnamed part of the device, so {80, 15, 60} is a device with three parts.
BTDevice device(const QString& name, QList<qint64> levels)
{
    BTDevice d { name, QStringLiteral("Mouse"), {} };
    for (const qint64 level : levels)
        d.levels.append({ QString(), level });
    return d;
}

} // namespace

class AlertEvaluationTest : public QObject {
    Q_OBJECT

private slots:
    // The rows pin down each comparison. Disk needs free space strictly below the threshold in
    // gigabytes: 9.9 GB posts, but exactly 10 GB does not, and a total of 0 never posts. Load is a
    // fraction, so 0.9 meets 90 %. Its message truncates the numbers, so 89.9 and 5.5 read as 89
    // and 5. Battery low posts at or below the threshold only when unplugged. A threshold of 20.9
    // still posts for a level of 20, and the message shows 20.
    void conditions_data()
    {
        QTest::addColumn<AlertRule>("rule");
        QTest::addColumn<CoreSnap>("snap");
        QTest::addColumn<Devices>("devices");
        QTest::addColumn<OptionalText>("message");
        const OptionalText none;
        const Devices no;
        const qint64 gb = 1'000'000'000;
        const auto disk
            = [](qint64 free) { return OptionalText(LF("Restam só %@ livres no disco.", Fmt::bytes(free))); };
        QTest::newRow("disk below") << rule(Kind::diskLow, 10) << withDisk(500 * gb, 9'900'000'000) << no
                                    << disk(9'900'000'000);
        QTest::newRow("disk at the threshold") << rule(Kind::diskLow, 10) << withDisk(500 * gb, 10 * gb) << no << none;
        QTest::newRow("disk total 0") << rule(Kind::diskLow, 10) << withDisk(0, 0) << no << none;

        const OptionalText pressure(L("A memória está sob pressão. Feche apps que você não está usando."));
        QTest::newRow("memory warning") << rule(Kind::memPressure, 0, 2) << withPressure(2) << no << pressure;
        QTest::newRow("memory critical") << rule(Kind::memPressure, 0, 2) << withPressure(4) << no << pressure;
        QTest::newRow("memory normal") << rule(Kind::memPressure, 0, 2) << withPressure(1) << no << none;

        const auto cpu = [](qint64 value, qint64 minutes) {
            return OptionalText(LF("O processador está acima de %ld%% há %ld min.", value, minutes));
        };
        QTest::newRow("load at the threshold") << rule(Kind::cpuHigh, 90, 5) << withLoad(0.9) << no << cpu(90, 5);
        QTest::newRow("load below") << rule(Kind::cpuHigh, 90, 5) << withLoad(0.899) << no << none;
        QTest::newRow("load message drops fractions")
            << rule(Kind::cpuHigh, 89.9, 5.5) << withLoad(0.95) << no << cpu(89, 5);

        // Only processor-group sensors count, and the hottest one, 96, is reported; the graphics
        // sensor at 99 is ignored.
        const QList<SMC::Sensor> hot { { QStringLiteral("Tp01"), Group::cpu, 90 },
            { QStringLiteral("Tp05"), Group::cpu, 96 }, { QStringLiteral("Tg0f"), Group::gpu, 99 } };
        QTest::newRow("hottest processor sensor") << rule(Kind::tempHigh, 95, 2) << withSensors(hot) << no
                                                  << OptionalText(LF("O processador chegou a %@.", TFmt::temp(96)));
        QTest::newRow("only the graphics sensor is hot")
            << rule(Kind::tempHigh, 95, 2) << withSensors({ { QStringLiteral("Tg0f"), Group::gpu, 99 } }) << no << none;
        QTest::newRow("no processor sensors") << rule(Kind::tempHigh, 95, 2) << CoreSnap() << no << none;

        const auto low
            = [](qint64 level) { return OptionalText(LF("Bateria em %ld%%. Conecte o carregador.", level)); };
        QTest::newRow("battery at the threshold")
            << rule(Kind::batteryLow, 20) << withBattery(20, false) << no << low(20);
        QTest::newRow("battery threshold truncated")
            << rule(Kind::batteryLow, 20.9) << withBattery(20, false) << no << low(20);
        QTest::newRow("battery above") << rule(Kind::batteryLow, 20) << withBattery(21, false) << no << none;
        QTest::newRow("battery low but plugged") << rule(Kind::batteryLow, 20) << withBattery(5, true) << no << none;
        QTest::newRow("no battery") << rule(Kind::batteryLow, 20) << CoreSnap() << no << none;

        const OptionalText full(LF("Bateria carregada até %ld%%. Pode desconectar.", 100));
        QTest::newRow("battery full, plugged") << rule(Kind::batteryFull, 100) << withBattery(100, true) << no << full;
        QTest::newRow("battery 99, plugged") << rule(Kind::batteryFull, 100) << withBattery(99, true) << no << none;
        QTest::newRow("battery full, unplugged")
            << rule(Kind::batteryFull, 100) << withBattery(100, false) << no << none;

        const auto bt = [](const QString& name, qint64 level) {
            return OptionalText(LF("%@ está com %ld%% de bateria.", name, level));
        };
        // The first device in list order at or below the threshold wins: Mouse at 10 is reported,
        // not Pad at 5.
        QTest::newRow("first low device in list order")
            << rule(Kind::btLow, 15) << CoreSnap()
            << Devices { device("Keyboard", { 40 }), device("Mouse", { 10 }), device("Pad", { 5 }) }
            << bt(QStringLiteral("Mouse"), 10);
        QTest::newRow("lowest part of a device, at the threshold")
            << rule(Kind::btLow, 15) << CoreSnap() << Devices { device("Buds", { 80, 15, 60 }) }
            << bt(QStringLiteral("Buds"), 15);
        // The device name goes into the message unchanged; neither its markup nor its `%@` is
        // interpreted.
        QTest::newRow("a name from outside stays plain text")
            << rule(Kind::btLow, 15) << CoreSnap() << Devices { device("<b>Ann's</b> & %@ mouse", { 3 }) }
            << bt(QStringLiteral("<b>Ann's</b> & %@ mouse"), 3);
        QTest::newRow("device without levels")
            << rule(Kind::btLow, 15) << CoreSnap() << Devices { device("Remote", {}) } << none;
        QTest::newRow("no devices") << rule(Kind::btLow, 15) << CoreSnap() << no << none;
        // The internet kind has no threshold condition; its changes go through checkInternet
        // instead.
        QTest::newRow("internet is not a threshold") << rule(Kind::internet, 0) << CoreSnap() << no << none;
    }
    void conditions()
    {
        QFETCH(AlertRule, rule);
        QFETCH(CoreSnap, snap);
        QFETCH(Devices, devices);
        QFETCH(OptionalText, message);
        QCOMPARE(AlertEvaluation::condition(rule, snap, devices), message);
    }

    void timing_data()
    {
        QTest::addColumn<AlertRule>("rule");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QList<int>>("posts");
        // Steps run from `from` to `to` inclusive, so every(0, 310, 2) gives 156 readings.
        const auto every = [](int from, int to, int step, bool met = true) {
            Steps steps;
            for (int t = from; t <= to; t += step)
                steps.append({ t, met });
            return steps;
        };
        // Readings every 2 s from 0: the condition has lasted 5 min at 300 s, which posts once;
        // later readings stay silent.
        QTest::newRow("load posts once it has lasted 5 min")
            << rule(Kind::cpuHigh, 90, 5) << every(0, 310, 2) << QList<int> { 300 };
        // The reading below at 102 s restarts the wait from 104 s, and 104 + 300 gives the post at
        // 404 s.
        QTest::newRow("one reading below restarts the wait")
            << rule(Kind::cpuHigh, 90, 5) << every(0, 100, 2) + Steps { { 102, false } } + every(104, 420, 2)
            << QList<int> { 404 };
        QTest::newRow("memory every 15 s for 2 min")
            << rule(Kind::memPressure, 0, 2) << every(0, 135, 15) << QList<int> { 120 };
        // After the post at 300 s the cool-down lasts 1800 s, so the still-true condition speaks
        // again at 2100 s.
        QTest::newRow("a lasting condition speaks again after the cool-down")
            << rule(Kind::cpuHigh, 90, 5) << every(0, 2200, 100) << QList<int> { 300, 2100 };
        QTest::newRow("a lasting kind with 0 minutes speaks at once")
            << rule(Kind::cpuHigh, 90, 0) << every(0, 0, 1) << QList<int> { 0 };
        // Only lasting kinds wait; diskLow posts on its first reading despite 5 minutes.
        QTest::newRow("other kinds do not wait, whatever their minutes")
            << rule(Kind::diskLow, 10, 5) << every(0, 0, 1) << QList<int> { 0 };
        // The condition clears at 10 s and returns at 20 s, but that does not restart the
        // cool-down from 0 s: 1799 s stays silent and 1800 s posts.
        QTest::newRow("cool-down holds when the condition clears and returns")
            << rule(Kind::batteryLow, 20)
            << Steps { { 0, true }, { 10, false }, { 20, true }, { 1799, true }, { 1800, true } }
            << QList<int> { 0, 1800 };
    }
    void timing()
    {
        QFETCH(AlertRule, rule);
        QFETCH(Steps, steps);
        QFETCH(QList<int>, posts);
        AlertState state;
        QList<int> posted;
        // One AlertState carries through all the steps, as it would across successive readings.
        for (const auto& [t, met] : steps) {
            if (AlertEvaluation::due(rule, met, start.addSecs(t), state))
                posted.append(t);
        }
        QCOMPARE(posted, posts);
    }

    // Through whole evaluations: rules in order, a rule switched off keeps its state.
    void evaluate()
    {
        // Disk (1 GB free of 100 GB) and battery (10 %, unplugged) post at once, in rule order.
        // The load is high but has not lasted 5 min, so it stays silent.
        QList<AlertRule> rules = AlertRule::defaults();
        rules[0].on = true; // disk below 10 GB
        rules[2] = rule(Kind::cpuHigh, 90, 5);
        rules[4].on = true; // battery at 20 % or less
        CoreSnap snap = withBattery(10, false);
        snap.disk = { 100'000'000'000, 1'000'000'000, 0 };
        snap.cpu = 0.95;
        AlertState state;
        QCOMPARE(AlertEvaluation::evaluate(rules, snap, {}, start, state),
            QStringList(
                { *AlertEvaluation::condition(rules[0], snap, {}), *AlertEvaluation::condition(rules[4], snap, {}) }));

        // Load switched off at 100 s, on again at 400 s with the load still high: its old
        // start counts.
        QVERIFY(AlertEvaluation::evaluate(rules, snap, {}, start.addSecs(100), state).isEmpty());
        // At 100 s disk and battery are in their cool-down and the load has lasted only 100 s, so
        // nothing posts. The load is then switched off while it is low.
        rules[2].on = false;
        snap.cpu = 0.1;
        QVERIFY(AlertEvaluation::evaluate(rules, snap, {}, start.addSecs(200), state).isEmpty());
        rules[2].on = true;
        snap.cpu = 0.95;
        // At 400 s the load condition still counts from 0 s, and 400 ≥ 300, so only it posts. Disk
        // and battery stay silent, still inside their 1800 s cool-down.
        QCOMPARE(AlertEvaluation::evaluate(rules, snap, {}, start.addSecs(400), state),
            QStringList({ *AlertEvaluation::condition(rules[2], snap, {}) }));

        // Nothing on: nothing changes.
        const AlertState before = state;
        // Every default rule is off, so even at 5000 s, long past every cool-down, nothing posts
        // and the state is left untouched.
        QVERIFY(AlertEvaluation::evaluate(AlertRule::defaults(), snap, {}, start.addSecs(5000), state).isEmpty());
        QCOMPARE(state, before);
    }

    void internet_data()
    {
        QTest::addColumn<PingSteps>("steps");
        QTest::addColumn<QStringList>("posts"); // one per step, empty for none
        const QString lost = L("Sem internet no momento.");
        const QString back = L("A internet voltou.");
        // Two online samples only set the starting state. Two offline samples in a row (3 s, 4 s)
        // post the loss. The single online sample at 5 s is not enough, and 6 s and 7 s change
        // nothing. Two online samples (8 s, 9 s) post the return.
        QTest::newRow("confirmed after two samples") << PingSteps { { 1, 1 }, { 2, 1 }, { 3, 0 }, { 4, 0 }, { 5, 1 },
            { 6, 0 }, { 7, 0 }, { 8, 1 }, { 9, 1 } } << QStringList { {}, {}, {}, lost, {}, {}, {}, {}, back };
        // Repeating a time reuses the same sample, so the second 3 s reading does not confirm the
        // loss; the new sample at 4 s does.
        QTest::newRow("the same sample counts once") << PingSteps { { 1, 1 }, { 1, 1 }, { 2, 1 }, { 3, 0 }, { 3, 0 },
            { 4, 0 } } << QStringList { {}, {}, {}, {}, {}, lost };
        // At 4 s the sample arrives without a flag and nothing posts. The same sample with the
        // flag then posts the loss, so a sample is not used up while its flag is missing.
        QTest::newRow("a sample without the online flag is looked at again")
            << PingSteps { { 1, 1 }, { 2, 1 }, { 3, 0 }, { 4, -1 }, { 4, 0 } } << QStringList { {}, {}, {}, {}, lost };
        QTest::newRow("no samples") << PingSteps { { 0, 0 }, { 0, 1 } } << QStringList { {}, {} };
    }
    void internet()
    {
        QFETCH(PingSteps, steps);
        QFETCH(QStringList, posts);
        AlertState state;
        QList<Sample> pingH;
        QStringList posted;
        for (const auto& [t, online] : steps) {
            // A sample is added only for a positive time that differs from the last sample, so t =
            // 0 keeps the history empty and a repeated t adds nothing.
            if (t > 0 && (pingH.isEmpty() || pingH.last().t != start.addSecs(t)))
                pingH.append({ start.addSecs(t), online == 1 ? 20.0 : 0.0 });
            // -1 stands for a reading without the online flag.
            const std::optional<bool> flag = online < 0 ? std::nullopt : std::optional<bool>(online == 1);
            posted.append(AlertEvaluation::checkInternet(pingH, flag, state).value_or(QString()));
        }
        QCOMPARE(posted, posts);
    }

    void publicAddress()
    {
        AlertState state;
        QStringList posted;
        for (const char* address :
            { "", "203.0.113.7", "203.0.113.7", "2001:db8::1", "", "2001:db8::1", "203.0.113.7" }) {
            // An empty entry stands for no address read.
            const OptionalText seen = *address ? OptionalText(QString::fromLatin1(address)) : std::nullopt;
            posted.append(AlertEvaluation::checkPublicIP(seen, state).value_or(QString()));
        }
        QCOMPARE(posted,
            QStringList({ {}, {}, {}, LF("Seu IP público mudou para %@.", QStringLiteral("2001:db8::1")), {}, {},
                LF("Seu IP público mudou para %@.", QStringLiteral("203.0.113.7")) }));
    }
};

HALCYRA_TEST_MAIN_CORE(AlertEvaluationTest)
#include "tst_alertevaluation.moc"
