// The telemetry engine driven with a clock and probes of the test's own: the timer's three
// states, which probes each collection takes, the order of publication, the histories and
// the public address.
#include "tests/support/TestEnv.h"

#include "telemetry/Telemetry.h"

#include <QMutex>
#include <QSignalSpy>

namespace {

// Probes that count their calls and answer what the test sets; the background ones may be
// held back so that a collection stays in flight.
struct Probes {
    // Every counter and setting below is read or changed under this lock (except holdCore), so the
    // test's reads through count() agree with the probes whichever thread runs them.
    QMutex lock;
    int core = 0;
    int processes = 0;
    int ping = 0;
    int power = 0;
    int bluetooth = 0;
    int smart = 0;
    int wifi = 0;
    // Each pending fetch of the public address is a stored answer callback that nothing calls
    // until the test does, so its size counts the fetches started and not yet answered, and the
    // test picks the order of answers.
    QList<Collector::Answer<std::optional<QString>>> publicIP; // answered by the test
    QDateTime date; // the snapshots' date
    // Resetting this to nullopt makes the latency probe fail; latencyFailureAndBack does that and
    // then sets it back.
    std::optional<double> pingResult = 12.5;
    bool battery = false;
    bool gpu = true;
    bool cpuSensors = true;
    std::optional<QString> localV4 = QStringLiteral("192.168.1.20");
    // While non-zero the core probe sleeps in 5 ms steps before counting or building its snapshot,
    // so a collection begun by tick() or acquire() stays in flight until the test sets it back to
    // 0.
    QAtomicInt holdCore = 0;

    // Takes a pointer to one counter, so count(&Probes::ping) reads ping under the lock; the loop
    // in backgroundCoreOnly iterates over such pointers.
    int count(int Probes::*which)
    {
        const QMutexLocker locker(&lock);
        return this->*which;
    }
    void bump(int Probes::*which)
    {
        const QMutexLocker locker(&lock);
        ++(this->*which);
    }

    // The lambdas capture this, so the Probes must outlive the engine built from them; init
    // creates the probes first and cleanup destroys the engine first.
    TelemetryProbes make()
    {
        TelemetryProbes p;
        // The count is taken only after the hold ends, so a held collection has not yet counted
        // its core call.
        p.core = [this] {
            while (holdCore.loadAcquire())
                QThread::msleep(5);
            const QMutexLocker locker(&lock);
            ++core;
            CoreSnap snap;
            snap.date = date;
            snap.cpu = 0.25;
            if (gpu)
                snap.gpu = 0.5;
            if (cpuSensors)
                snap.sensors = { { QStringLiteral("TC0P"), SMC::Sensor::Group::cpu, 50 },
                    { QStringLiteral("TC1P"), SMC::Sensor::Group::cpu, 60 } };
            if (battery)
                snap.battery = BatteryDetail();
            // The local IPv4 address travels in the snapshot; changing or clearing it is what
            // makes the engine fetch the public address again.
            snap.net.localV4 = localV4;
            return snap;
        };
        p.processes = [this] {
            bump(&Probes::processes);
            return QList<ProcInfo> { { 42, QStringLiteral("worker"), 1.5, 2048, 501, 77 } };
        };
        p.ping = [this] {
            const QMutexLocker locker(&lock);
            ++ping;
            return pingResult;
        };
        p.powerProfile = [this] {
            bump(&Probes::power);
            return Collector::PowerProfile { 0.87, QStringLiteral("Good"), 100 };
        };
        // Each asynchronous probe answers through a zero-delay single shot bound to the engine's
        // context, so the answer arrives on a later turn of the event loop, after the probe has
        // returned, and Qt drops it if that context is gone.
        p.bluetooth = [this](QObject* context, Collector::Answer<QList<BTDevice>> answer) {
            bump(&Probes::bluetooth);
            QTimer::singleShot(0, context, [answer] { answer({ { QStringLiteral("Mouse"), {}, { { {}, 40 } } } }); });
        };
        p.smart = [this](QObject* context, Collector::Answer<Collector::Smart> answer) {
            bump(&Probes::smart);
            QTimer::singleShot(0, context, [answer] {
                answer({ QStringLiteral("Verified"), QStringLiteral("Disk") });
            });
        };
        p.wifi = [this](QObject* context, Collector::Answer<WiFiDetail> answer) {
            bump(&Probes::wifi);
            QTimer::singleShot(0, context, [answer] {
                answer(WiFiDetail { QStringLiteral("Home"), -60, -92, 300, 36 });
            });
        };
        // Unlike the other asynchronous probes this one never answers by itself: the answer is
        // parked in publicIP for the test to call.
        p.publicIP = [this](QObject*, Collector::Answer<std::optional<QString>> answer) { publicIP.append(answer); };
        return p;
    }
};

struct Clock {
    // A fixed UTC start makes every snapshot date and history time deterministic.
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    // Seconds become whole milliseconds by truncation, so advance(0.001) moves the clock by
    // exactly 1 ms.
    void advance(double seconds) { now = now.addMSecs(qint64(seconds * 1000)); }
};

} // namespace

class TelemetryEngineTest : public QObject {
    Q_OBJECT

    Clock m_clock;
    std::unique_ptr<Probes> m_probes;
    std::unique_ptr<Telemetry> m_telemetry;

    Telemetry& engine() { return *m_telemetry; }

    // One collection at the clock's time, waited for.
    void collect()
    {
        // The snapshot date is set before the tick, so the collected snapshot carries the clock's
        // current time.
        m_probes->date = m_clock.now;
        engine().tick();
        // QTRY_VERIFY runs the event loop while it polls, which is what delivers the zero-delay
        // answers of the asynchronous probes before the collection ends.
        QTRY_VERIFY(!engine().inFlight());
    }

private slots:
    // Runs before each test: a fresh clock, fresh probes and an engine whose clock is the test's
    // clock, so gaps between collections come only from advance().
    void init()
    {
        m_clock = Clock();
        m_probes = std::make_unique<Probes>();
        m_probes->date = m_clock.now;
        m_telemetry
            = std::make_unique<Telemetry>(TelemetryOptions { [this] { return m_clock.now; }, m_probes->make() });
    }

    void cleanup()
    {
        // A collection still in flight would call probes that capture m_probes, so it is waited
        // for before the engine and then the probes are destroyed.
        QTRY_VERIFY(!engine().inFlight());
        m_telemetry.reset();
        m_probes.reset();
    }

    void timerStates()
    {
        // No view and no background needs: no interval, so no timer.
        QVERIFY(!engine().interval());
        // Holding the core probe keeps the collection that acquire() starts in flight.
        m_probes->holdCore = 1;
        engine().acquire(true);
        // acquire() starts a collection at once and sets the fast interval; acquire(true) also
        // counts a view that wants processes.
        QCOMPARE(engine().interval(), Telemetry::fastSeconds);
        QVERIFY(engine().inFlight());
        // A second view during that collection: counted, no second collection.
        engine().acquire();
        // The second acquire during the held collection adds a client but starts no collection,
        // which core == 1 below confirms.
        QCOMPARE(engine().clients(), 2);
        m_probes->holdCore = 0;
        QTRY_VERIFY(!engine().inFlight());
        QCOMPARE(m_probes->count(&Probes::core), 1);
        QVERIFY(engine().ready());

        // release(true) undoes acquire(true) in both counts; once both reach 0 with no background
        // needs, the interval is gone.
        engine().release(true);
        engine().release();
        QCOMPARE(engine().clients(), 0);
        QCOMPARE(engine().procClients(), 0);
        QVERIFY(!engine().interval());

        // A release without an acquire leaves the count at 0.
        engine().release(true);
        QCOMPARE(engine().clients(), 0);
        QCOMPARE(engine().procClients(), 0);

        // Any non-empty set of background needs gives the slow interval, whatever it names.
        engine().setBackgroundNeeds({ QStringLiteral("core") });
        QCOMPARE(engine().interval(), Telemetry::slowSeconds);
        engine().setBackgroundNeeds({ QStringLiteral("core"), QStringLiteral("net") });
        QCOMPARE(engine().interval(), Telemetry::slowSeconds);
        // A view raises the interval to fast; the background needs keep the slow one underneath,
        // which returns when the view is released.
        engine().acquire();
        QCOMPARE(engine().clients(), 1);
        QCOMPARE(engine().interval(), Telemetry::fastSeconds);
        // setBackgroundNeeds replaces the set: "bt" alone still keeps the slow interval while it
        // is not empty.
        engine().setBackgroundNeeds({ QStringLiteral("bt") });
        QCOMPARE(engine().interval(), Telemetry::fastSeconds);
        engine().release();
        QCOMPARE(engine().interval(), Telemetry::slowSeconds);
        engine().setBackgroundNeeds({});
        QVERIFY(!engine().interval());
    }

    void theTimerCollects()
    {
        engine().setBackgroundNeeds({ QStringLiteral("core") });
        QSignalSpy snaps(&engine(), &Telemetry::snapChanged);
        // Nothing calls tick() here, so the snapshot must come from the real timer; the wait
        // allows one slow interval plus 5 s.
        QVERIFY(snaps.wait(Telemetry::slowSeconds * 1000 + 5000));
        QCOMPARE(m_probes->count(&Probes::core), 1);
    }

    // "core" alone and no view: the snapshot and nothing else.
    void backgroundCoreOnly()
    {
        engine().setBackgroundNeeds({ QStringLiteral("core") });
        collect();
        QCOMPARE(m_probes->count(&Probes::core), 1);
        for (int Probes::*probe :
            { &Probes::processes, &Probes::ping, &Probes::power, &Probes::bluetooth, &Probes::smart, &Probes::wifi })
            QCOMPARE(m_probes->count(probe), 0);
        QVERIFY(m_probes->publicIP.isEmpty());
        // No latency probe ran, so the engine does not report itself online.
        QVERIFY(!engine().online());
    }

    // Every 15 s with "net": the latency probe on the first collection more than 60 s after
    // the last one; with "bt", Bluetooth likewise after 300 s.
    void backgroundGaps()
    {
        engine().setBackgroundNeeds({ QStringLiteral("net"), QStringLiteral("bt") });
        QList<int> pings;
        QList<int> scans;
        // Forty-six collections 15 s apart, from 0 s to 675 s, with i * 15 as each one's time.
        for (int i = 0; i <= 45; ++i) {
            const int pingsBefore = m_probes->count(&Probes::ping);
            const int scansBefore = m_probes->count(&Probes::bluetooth);
            collect();
            if (m_probes->count(&Probes::ping) > pingsBefore)
                pings.append(i * 15);
            if (m_probes->count(&Probes::bluetooth) > scansBefore)
                scans.append(i * 15);
            m_clock.advance(15);
        }
        // Latency runs when more than 60 s have passed: after 0, the collection at 60 s is not
        // more, so 75 s; then 135 is not, so 150, and so on every 75 s.
        QCOMPARE(pings, (QList<int> { 0, 75, 150, 225, 300, 375, 450, 525, 600, 675 }));
        // Bluetooth after more than 300 s: 300 is skipped, 315 runs, then 615 is skipped and 630
        // runs.
        QCOMPARE(scans, (QList<int> { 0, 315, 630 }));
        // Neither "net" nor "bt" brings the Wi-Fi or disk-health probes into a background
        // collection.
        QCOMPARE(m_probes->count(&Probes::wifi), 0);
        QCOMPARE(m_probes->count(&Probes::smart), 0);
    }

    void foregroundGaps()
    {
        // With a battery present the power profile runs on the first collection of a view.
        m_probes->battery = true;
        engine().acquire();
        QTRY_VERIFY(!engine().inFlight());
        QCOMPARE(m_probes->count(&Probes::ping), 1);
        QCOMPARE(m_probes->count(&Probes::bluetooth), 1);
        QCOMPARE(m_probes->count(&Probes::smart), 1);
        QCOMPARE(m_probes->count(&Probes::power), 1);
        QCOMPARE(m_probes->count(&Probes::wifi), 1);
        QCOMPARE(m_probes->count(&Probes::processes), 0); // this view did not ask for processes

        // Exactly 6 s later the latency probe is skipped, yet Wi-Fi runs again on each collection.
        m_clock.advance(6); // not more than 6 s: no latency probe
        collect();
        QCOMPARE(m_probes->count(&Probes::ping), 1);
        QCOMPARE(m_probes->count(&Probes::wifi), 2);
        // 6.001 s after the first probe the latency probe runs, so the foreground gap is more than
        // 6 s.
        m_clock.advance(0.001);
        collect();
        QCOMPARE(m_probes->count(&Probes::ping), 2);
        // At 30 s Bluetooth is skipped; at 31 s it runs, so its foreground gap is more than 30 s.
        m_clock.advance(23.999); // 30 s after the first, not more
        collect();
        QCOMPARE(m_probes->count(&Probes::bluetooth), 1);
        m_clock.advance(1);
        collect();
        QCOMPARE(m_probes->count(&Probes::bluetooth), 2);
        // 601.001 s after the first collection, the disk-health and power probes run a second
        // time.
        m_clock.advance(570.001);
        collect();
        QCOMPARE(m_probes->count(&Probes::smart), 2);
        QCOMPARE(m_probes->count(&Probes::power), 2);
        QCOMPARE(engine().smart(), QStringLiteral("Verified"));
        QCOMPARE(engine().diskModel(), QStringLiteral("Disk"));
        QCOMPARE(engine().batteryHealth(), 0.87);
        QCOMPARE(engine().batteryCondition(), QStringLiteral("Good"));
        QCOMPARE(engine().wifi().ssid, QStringLiteral("Home"));
        QCOMPARE(engine().bluetooth().size(), 1);
    }

    // Without a battery the power profile never runs, yet its gap is taken.
    void powerProfileNeedsABattery()
    {
        // No battery here: the power profile is not called, yet its gap begins as if it had run.
        engine().acquire();
        QTRY_VERIFY(!engine().inFlight());
        QCOMPARE(m_probes->count(&Probes::power), 0);
        m_probes->battery = true;
        // At 300 s the gap begun at 0 s has not passed even with a battery now present; at 601 s
        // it has.
        m_clock.advance(300);
        collect();
        QCOMPARE(m_probes->count(&Probes::power), 0);
        m_clock.advance(301);
        collect();
        QCOMPARE(m_probes->count(&Probes::power), 1);
        QVERIFY(engine().batteryHealth());
    }

    void processesOnlyForTheirViews()
    {
        engine().acquire(true);
        QTRY_VERIFY(!engine().inFlight());
        QCOMPARE(m_probes->count(&Probes::processes), 1);
        QCOMPARE(engine().processes().size(), 1);
        QCOMPARE(engine().processes().first().name, QStringLiteral("worker"));
        engine().release(true);
        // A view without process interest does not call the process probe, even right after one
        // with interest.
        engine().acquire(false);
        QTRY_VERIFY(!engine().inFlight());
        QCOMPARE(m_probes->count(&Probes::processes), 1);
    }

    void refreshBluetoothDuringACollection()
    {
        engine().acquire();
        QTRY_VERIFY(!engine().inFlight());
        QCOMPARE(m_probes->count(&Probes::bluetooth), 1);
        m_clock.advance(10);
        m_probes->holdCore = 1;
        // Starts a collection and returns while it is held, so refreshBluetoothNow() meets a
        // collection in flight.
        collect_later();
        engine().refreshBluetoothNow(); // dropped: a collection runs
        m_probes->holdCore = 0;
        QTRY_VERIFY(!engine().inFlight());
        QCOMPARE(m_probes->count(&Probes::core), 2);
        // The held collection finished without scanning: 10 s is inside the foreground Bluetooth
        // gap seen in foregroundGaps.
        QCOMPARE(m_probes->count(&Probes::bluetooth), 1);
        // Still 10 s after the last scan, yet this collection scans, so the refresh asked for
        // during the held one takes effect here.
        collect(); // the next one runs it, 10 s after the last
        QCOMPARE(m_probes->count(&Probes::bluetooth), 2);
    }

    void latencyFailureAndBack()
    {
        engine().acquire();
        QTRY_VERIFY(!engine().inFlight());
        QCOMPARE(engine().ping(), 12.5);
        QCOMPARE(engine().online(), true);
        m_probes->pingResult.reset();
        // 7 s is past the 6 s foreground latency gap, so this collection probes again.
        m_clock.advance(7);
        collect();
        // A failed probe clears the latency, marks the engine offline and still adds a 0.0 sample
        // at that collection's time.
        QVERIFY(!engine().ping());
        QCOMPARE(engine().online(), false);
        QCOMPARE(engine().pingH().size(), 2);
        QCOMPARE(engine().pingH().last().v, 0.0);
        QCOMPARE(engine().pingH().last().t, m_clock.now);
        m_probes->pingResult = 30;
        m_clock.advance(7);
        collect();
        QCOMPARE(engine().online(), true);
        QCOMPARE(engine().pingH().last().v, 30.0);
    }

    void historiesSkipMissingValues()
    {
        engine().setBackgroundNeeds({ QStringLiteral("core") });
        collect();
        m_probes->gpu = false;
        m_probes->cpuSensors = false;
        m_clock.advance(15);
        // The second snapshot has no GPU value and no CPU sensors; histories of missing values do
        // not grow while the others reach 2 samples.
        collect();
        QCOMPARE(engine().cpuH().size(), 2);
        QCOMPARE(engine().memH().size(), 2);
        QCOMPARE(engine().downH().size(), 2);
        QCOMPARE(engine().writeH().size(), 2);
        QCOMPARE(engine().gpuH().size(), 1);
        QCOMPARE(engine().tempH().size(), 1);
        QCOMPARE(engine().tempH().first().v, 55.0);
        QVERIFY(!engine().cpuTemp());
        // Only "core" is needed in the background, so no latency sample is ever taken.
        QVERIFY(engine().pingH().isEmpty());
    }

    // Subscribers of the snapshot hear of it before the histories of that collection change.
    void snapshotBeforeHistories()
    {
        engine().setBackgroundNeeds({ QStringLiteral("core") });
        QList<qsizetype> historyAtSnapshot;
        // Inside the signal both the emitted and the stored snapshot already carry this
        // collection's date, while cpuH still has the size from before it: 0 then 1.
        connect(&engine(), &Telemetry::snapChanged, this, [&](const CoreSnap& snap) {
            QCOMPARE(snap.date, m_clock.now);
            QCOMPARE(engine().snap().date, m_clock.now);
            historyAtSnapshot.append(engine().cpuH().size());
        });
        collect();
        m_clock.advance(15);
        collect();
        QCOMPARE(historyAtSnapshot, (QList<qsizetype> { 0, 1 }));
    }

    void historyKeepsOneHour()
    {
        const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
        // append returns a new history and drops samples more than 3600 s older than the one
        // appended.
        Telemetry::History history = Telemetry::append({}, 1, t0);
        history = Telemetry::append(history, 2, t0.addSecs(1800));
        history = Telemetry::append(history, 3, t0.addSecs(3600));
        // At 3600 s the first sample is exactly one hour old and stays; at 3600.001 s it goes,
        // leaving 2, 3, 4.
        QCOMPARE(history.size(), 3); // exactly one hour older than the newest stays
        history = Telemetry::append(history, 4, t0.addMSecs(3'600'001));
        QCOMPARE(history.size(), 3);
        QCOMPARE(history.first().v, 2.0);
        // At 9000 s every earlier sample is more than an hour old, so only the new one is left.
        history = Telemetry::append(history, 5, t0.addSecs(9000));
        QCOMPARE(history.size(), 1);

        // An hour at 2 s: never more than an hour between the oldest and the newest sample.
        Telemetry::History run;
        for (int i = 0; i <= 2000; ++i)
            run = Telemetry::append(run, i, t0.addSecs(2 * i));
        // 2001 samples 2 s apart end at 4000 s; those from 400 s on remain, (4000 - 400) / 2 + 1 =
        // 1801.
        QCOMPARE(run.size(), 1801);
        QCOMPARE(run.first().t.secsTo(run.last().t), 3600);
    }

    void publicAddressWhenTheLocalOneChanges()
    {
        engine().acquire();
        QTRY_VERIFY(!engine().inFlight());
        // The first collection of a view starts one public-address fetch.
        QCOMPARE(m_probes->publicIP.size(), 1);
        m_probes->publicIP.takeFirst()(QStringLiteral("203.0.113.7"));
        QCOMPARE(engine().publicIP(), QStringLiteral("203.0.113.7"));

        m_clock.advance(300);
        collect();
        // 300 s later with the same local address, no new fetch.
        QCOMPARE(m_probes->publicIP.size(), 0); // same local address within 600 s

        // A changed local address starts a fetch even 302 s after the last one.
        m_probes->localV4 = QStringLiteral("10.0.0.5");
        m_clock.advance(2);
        collect();
        QCOMPARE(m_probes->publicIP.size(), 1);
        m_probes->publicIP.takeFirst()(std::nullopt); // a failure keeps the old address
        QCOMPARE(engine().publicIP(), QStringLiteral("203.0.113.7"));

        // 600 s after the fetch at 302 s none starts; at 601 s one does.
        m_clock.advance(600);
        collect();
        QCOMPARE(m_probes->publicIP.size(), 0); // not more than 600 s
        m_clock.advance(1);
        collect();
        QCOMPARE(m_probes->publicIP.size(), 1);
        // Clearing the local address counts as a change, so a second fetch starts while the first
        // is unanswered.
        m_probes->localV4.reset(); // the address vanished: a change too
        m_clock.advance(2);
        collect();
        QCOMPARE(m_probes->publicIP.size(), 2);

        // The newer fetch answers first; the older answer that comes later is dropped.
        m_probes->publicIP.takeLast()(QStringLiteral("198.51.100.2"));
        m_probes->publicIP.takeFirst()(QStringLiteral("203.0.113.99"));
        QCOMPARE(engine().publicIP(), QStringLiteral("198.51.100.2"));
    }

    void publicAddressOnlyWhenWanted()
    {
        engine().setBackgroundNeeds({ QStringLiteral("core") });
        collect();
        QVERIFY(m_probes->publicIP.isEmpty());
        engine().setBackgroundNeeds({ QStringLiteral("core"), QStringLiteral("ip") });
        m_clock.advance(15);
        collect();
        QCOMPARE(m_probes->publicIP.size(), 1);
        // The stored callbacks are dropped so that none is left pending when cleanup destroys the
        // engine.
        m_probes->publicIP.clear();
    }

    // A collection that started with a view still publishes everything after the view left.
    void publishesAfterTheViewLeft()
    {
        m_probes->holdCore = 1;
        engine().acquire(true);
        engine().release(true);
        // The only view has left before the held collection ends, so no timer remains.
        QVERIFY(!engine().interval());
        m_probes->holdCore = 0;
        QTRY_VERIFY(!engine().inFlight());
        QCOMPARE(engine().processes().size(), 1);
        QCOMPARE(engine().wifi().ssid, QStringLiteral("Home"));
        // That collection still ran its view's probes: processes, Wi-Fi and the public-address
        // fetch.
        QCOMPARE(m_probes->publicIP.size(), 1);
        m_probes->publicIP.clear();
    }

    // The engine's own collector takes its time from the engine's clock, so fixture readings
    // and their dates follow the test.
    void ownCollectorOnTheEnginesClock()
    {
        // Empty probes make the engine use its own collector, reading this fixture under the
        // test's system root; in the /proc/net/dev layout the first number after the name is bytes
        // received.
        TestEnv::writeFile(
            TestEnv::systemRoot() + QStringLiteral("/proc/net/dev"), "  eth0: 1000 1 0 0 0 0 0 0 500 1 0 0 0 0 0 0\n");
        // Built on the stack with the test's clock, so it is gone before cleanup touches
        // m_telemetry.
        Telemetry own(TelemetryOptions { [this] { return m_clock.now; }, {} });
        own.setBackgroundNeeds({ QStringLiteral("core") });
        own.tick();
        QTRY_VERIFY(!own.inFlight());
        QCOMPARE(own.snap().date, m_clock.now);
        TestEnv::writeFile(
            TestEnv::systemRoot() + QStringLiteral("/proc/net/dev"), "  eth0: 31000 1 0 0 0 0 0 0 500 1 0 0 0 0 0 0\n");
        m_clock.advance(15);
        own.tick();
        QTRY_VERIFY(!own.inFlight());
        // Bytes received rise from 1000 to 31000 in 15 s by the engine's clock: 30000 / 15 = 2000
        // per second.
        QCOMPARE(own.snap().down, 2000.0);
        QCOMPARE(own.downH().size(), 2);
        QCOMPARE(own.downH().last().t, m_clock.now);
    }

private:
    // Like collect() but does not wait; it checks the collection is still in flight, which needs
    // holdCore set beforehand.
    void collect_later()
    {
        m_probes->date = m_clock.now;
        engine().tick();
        QVERIFY(engine().inFlight());
    }
};

HALCYRA_TEST_MAIN_CORE(TelemetryEngineTest)
#include "tst_telemetry_engine.moc"
