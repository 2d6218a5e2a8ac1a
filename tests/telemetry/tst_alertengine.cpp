// The alert engine with a real telemetry engine fed by fake probes, and a notification server
// on a private session bus: stored rules, the readings they ask for, and notifications
// delivered from snapshots.
#include "tests/support/TestEnv.h"
#include "tests/telemetry/NotificationService.h"

#include "core/Defaults.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "telemetry/AlertEngine.h"
#include "telemetry/Telemetry.h"

#include <QMutex>
#include <QTimer>

#include <cmath>
#include <limits>
#include <memory>

using Kind = AlertRule::Kind;
using Rules = QList<AlertRule>;
using Needs = QSet<QString>;

namespace {

const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000);

// What the fake probes answer; core() and ping() are called from the collection's thread.
struct Machine {
    QMutex lock;
    CoreSnap snap;
    QList<std::optional<double>> pings;
    QList<BTDevice> devices;
    QStringList addresses;
};

TelemetryOptions fakeTelemetry(const std::shared_ptr<Machine>& machine, const std::shared_ptr<QDateTime>& now)
{
    TelemetryOptions options;
    options.clock = [now] { return *now; };
    TelemetryProbes& p = options.probes;
    p.core = [machine] {
        QMutexLocker hold(&machine->lock);
        return machine->snap;
    };
    p.ping = [machine] {
        QMutexLocker hold(&machine->lock);
        return machine->pings.isEmpty() ? std::nullopt : machine->pings.takeFirst();
    };
    p.bluetooth = [machine](QObject* context, Collector::Answer<QList<BTDevice>> answer) {
        QTimer::singleShot(0, context, [machine, answer] { answer(machine->devices); });
    };
    p.publicIP = [machine](QObject* context, Collector::Answer<std::optional<QString>> answer) {
        QTimer::singleShot(0, context, [machine, answer] {
            answer(machine->addresses.isEmpty() ? std::nullopt : std::optional(machine->addresses.takeFirst()));
        });
    };
    return options;
}

QVariant stored()
{
    return Defaults::standard()->value(AlertEngine::storageKey);
}

} // namespace

class AlertEngineTest : public QObject {
    Q_OBJECT

    NotificationService m_server;
    std::shared_ptr<Machine> m_machine;
    std::shared_ptr<QDateTime> m_now;
    std::unique_ptr<Telemetry> m_telemetry;

    AlertEngine::Options options()
    {
        return { [] { return start; }, m_telemetry.get() };
    }

    QStringList bodies() const
    {
        QStringList list;
        for (const NotificationService::Call& call : m_server.calls)
            list << call.body;
        return list;
    }

    // One background collection, far enough after the last for every gated probe to run, and
    // the public address it asks for.
    void collect()
    {
        *m_now = m_now->addSecs(601);
        {
            QMutexLocker hold(&m_machine->lock);
            m_machine->snap.date = *m_now;
        }
        m_telemetry->tick();
        QTRY_VERIFY(!m_telemetry->inFlight());
        QTest::qWait(20);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_server.serve(true));
    }

    void init()
    {
        Defaults::standard()->clear();
        m_server.calls.clear();
        m_machine = std::make_shared<Machine>();
        m_now = std::make_shared<QDateTime>(start);
        m_telemetry = std::make_unique<Telemetry>(fakeTelemetry(m_machine, m_now));
    }

    void cleanup() { m_telemetry.reset(); }

    void freshInstallation()
    {
        AlertEngine engine(options());
        QCOMPARE(engine.rules(), AlertRule::defaults());
        QVERIFY(!engine.anyOn());
        engine.start();
        QCOMPARE(m_telemetry->backgroundNeeds(), Needs());
        QVERIFY(!m_telemetry->interval()); // no timer runs on the rules' behalf
        QVERIFY(!stored().isValid()); // nothing stored until the user changes a rule
    }

    void storedRules_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<Rules>("rules");
        Rules cpu = AlertRule::defaults();
        cpu[2] = { Kind::cpuHigh, true, 80, 3 };
        QTest::newRow("one rule stored") << QByteArray(R"([{"kind":"cpuHigh","on":true,"value":80,"minutes":3}])")
                                         << cpu;
        QTest::newRow("a kind none of the nine") << QByteArray(R"([{"kind":"cpuHigh","on":true,"value":80,"minutes":3},
                              {"kind":"gpuHigh","on":true,"value":80,"minutes":3}])")
                                                 << AlertRule::defaults();
        QTest::newRow("a member missing")
            << QByteArray(R"([{"kind":"cpuHigh","on":true,"value":80}])") << AlertRule::defaults();
        QTest::newRow("not JSON") << QByteArray("cpuHigh=on") << AlertRule::defaults();
    }
    void storedRules()
    {
        QFETCH(QByteArray, data);
        QFETCH(Rules, rules);
        Defaults::standard()->setValue(AlertEngine::storageKey, data);
        AlertEngine engine(options());
        QCOMPARE(engine.rules(), rules);

        // Starting and evaluating leave the stored data as it was, readable or not.
        engine.start();
        engine.evaluate(CoreSnap(), {});
        QCOMPARE(stored().toByteArray(), data);

        // The user's first change stores the rules whole.
        engine.set(Kind::diskLow, true);
        rules[0].on = true;
        QCOMPARE(engine.rules(), rules);
        QCOMPARE(AlertRule::decode(stored().toByteArray()), std::optional(rules));
        QCOMPARE(AlertEngine(options()).rules(), rules);
    }

    void unwritableRulesLeaveTheStoredOnes()
    {
        AlertEngine engine(options());
        engine.set(Kind::tempHigh, true);
        const QByteArray before = stored().toByteArray();
        Rules rules = engine.rules();
        rules[3].value = std::numeric_limits<double>::quiet_NaN();
        engine.setRules(rules);
        QCOMPARE(stored().toByteArray(), before);
    }

    void needs_data()
    {
        QTest::addColumn<QList<Kind>>("on");
        QTest::addColumn<Needs>("needs");
        QTest::newRow("none") << QList<Kind>() << Needs();
        QTest::newRow("a snapshot rule") << QList<Kind> { Kind::cpuHigh } << Needs { "core" };
        QTest::newRow("bluetooth and internet")
            << QList<Kind> { Kind::btLow, Kind::internet } << Needs { "core", "bt", "net" };
        QTest::newRow("public address") << QList<Kind> { Kind::publicIP } << Needs { "core", "ip" };
        QTest::newRow("all") << QList<Kind>(AlertRule::allKinds.begin(), AlertRule::allKinds.end())
                             << Needs { "core", "bt", "net", "ip" };
    }
    void needs()
    {
        QFETCH(QList<Kind>, on);
        QFETCH(Needs, needs);
        AlertEngine engine(options());
        for (const Kind kind : on)
            engine.set(kind, true);
        QCOMPARE(m_telemetry->backgroundNeeds(), needs);
        QCOMPARE(m_telemetry->interval(), needs.isEmpty() ? std::nullopt : std::optional(15.0));
        for (const Kind kind : on)
            engine.set(kind, false);
        QCOMPARE(m_telemetry->backgroundNeeds(), Needs());
        QVERIFY(!m_telemetry->interval());
    }

    // Each snapshot the telemetry engine publishes is tested; the Bluetooth, latency and
    // public-address results of a collection are seen with the next snapshot.
    void deliveredFromSnapshots()
    {
        m_server.capabilities = { QStringLiteral("body"), QStringLiteral("body-markup") };
        m_machine->snap.disk = { 500'000'000'000, 2'000'000'000, 0 };
        m_machine->devices
            = { BTDevice { QStringLiteral("<b>Ann</b>'s mouse"), QStringLiteral("Mouse"), { { {}, 5 } } } };
        m_machine->pings = { 20.0, 21.0, std::nullopt, std::nullopt };
        m_machine->addresses
            = { QStringLiteral("203.0.113.7"), QStringLiteral("198.51.100.2"), QStringLiteral("198.51.100.2") };

        AlertEngine engine(options());
        for (const Kind kind : { Kind::diskLow, Kind::btLow, Kind::internet, Kind::publicIP })
            engine.set(kind, true);
        collect(); // before the engine follows the snapshots: not tested
        engine.start();
        engine.start();
        QTest::qWait(100);
        QVERIFY(m_server.calls.isEmpty());

        const QString disk = LF("Restam só %@ livres no disco.", Fmt::bytes(2'000'000'000));
        const QString mouse = LF("%@ está com %ld%% de bateria.", QStringLiteral("&lt;b&gt;Ann&lt;/b&gt;'s mouse"), 5);
        const QString address = LF("Seu IP público mudou para %@.", QStringLiteral("198.51.100.2"));
        const QString lost = L("Sem internet no momento.");
        collect(); // disk; Bluetooth, online and the first address already in from the first
        QTRY_COMPARE(bodies(), QStringList({ disk, mouse }));
        collect(); // online confirmed; the address changed
        QTRY_COMPARE(bodies(), QStringList({ disk, mouse, address }));
        collect(); // offline once
        collect(); // offline confirmed
        QTRY_COMPARE(bodies(), QStringList({ disk, mouse, address, lost }));
        QTest::qWait(100);
        QCOMPARE(m_server.calls.size(), 4); // disk and mouse in their cool-down, each once
    }
};

HALCYRA_TEST_MAIN_CORE(AlertEngineTest)
#include "tst_alertengine.moc"
