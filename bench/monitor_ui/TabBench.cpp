/*
 * Measures the monitor page tab by tab in a 1080×700 window fed with made-up readings. A shared
 * Machine produces each collection under its own lock, and engine() wires it into a Telemetry as
 * the clock and the probes, with the slow probes answering on a later event-loop turn. run() first
 * fills an hour of history and builds the page over a background. It then releases every client of
 * the engine and, for each tab, times one snapshot from publication to repaint, printing medians
 * beside two reference figures. The shared prefs it changes are set back at the end.
 */
#include "bench/monitor_ui/Timing.h"
#include "bench/support/Goal.h"

#include "core/AppState.h"
#include "design/visuals/AppBackground.h"
#include "monitor/MonTab.h"
#include "monitor/MonitorView.h"
#include "smc/SMC.h"
#include "telemetry/Collector.h"
#include "telemetry/FanControl.h"
#include "telemetry/Prefs.h"
#include "telemetry/Telemetry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QRandomGenerator>
#include <QStackedLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace TabBench {
namespace {

// 1800 collections at 2 s each make 3600 s, so every series holds one hour when the page is
// measured.
constexpr int hour = 1800; // collections 2 s apart

// Readings that move like a busy machine's, one collection after another.
struct Machine {
    // Guards now and step, which the engine's clock and probe lambdas read from outside this
    // struct, since collection runs off the GUI thread.
    QMutex lock;
    QDateTime now = QDateTime::currentDateTime();
    int step = 0;

    CoreSnap next()
    {
        const QMutexLocker locker(&lock);
        // Each call advances step by one, so successive collections get t = 1, 2, 3… and every
        // sine wave moves. For example, t = 7 gives user = 0.3 + 0.2·sin(1) ≈ 0.468 and cpu ≈
        // 0.548.
        const double t = ++step;
        CoreSnap s;
        // The snapshot's date and the shared clock advance together by 2 s, so the engine's clock
        // always reads the latest collection's date.
        s.date = now = now.addSecs(2);
        s.user = 0.3 + 0.2 * std::sin(t / 7);
        s.system = 0.08;
        s.cpu = s.user + s.system;
        s.gpu = 0.2 + 0.1 * std::sin(t / 5);
        // Each of the ten cores has its own period (3 + i), so the per-core graphs differ.
        for (int i = 0; i < 10; ++i)
            s.cores << 0.5 + 0.4 * std::sin(t / (3 + i));
        s.load = { 1.5, 0.25, 2 };
        s.mem.total = 16ull << 30;
        s.mem.app = quint64((6 + std::sin(t / 30)) * (1ull << 30));
        s.mem.wired = 2ull << 30;
        s.mem.compressed = 1ull << 30;
        s.down = 2e6 * (1 + std::sin(t / 11));
        s.up = 3e5 * (1 + std::sin(t / 13));
        s.read = 8e6 * (1 + std::sin(t / 9));
        s.write = 4e6 * (1 + std::sin(t / 17));
        s.net.iface = QStringLiteral("eth0");
        s.net.localV4 = QStringLiteral("192.168.1.20");
        s.net.router = QStringLiteral("192.168.1.1");
        s.net.totalIn = quint64(48e9 + t * 4e6);
        s.net.totalOut = quint64(6e9 + t * 6e5);
        s.disk = { 500'000'000'000, 180'000'000'000, 0 };
        // Sixty sensors over the seven families, two fans, a battery and the machine's draw.
        for (int i = 0; i < sensors; ++i) {
            // The family cycles with i % 7, and the name follows it; for example, i = 9 gives
            // family index 2 and the name "Tc09".
            const auto group = SMC::Sensor::allGroups[size_t(i % 7)];
            s.sensors << SMC::Sensor { QStringLiteral("T%1%2").arg(QChar(u'a' + i % 7)).arg(i, 2, 10, QChar(u'0')),
                group, 40 + 25 * std::sin(t / 9 + i) };
        }
        for (int i = 0; i < 2; ++i)
            s.fans << SMC::Fan { i, 1800 + 400 * std::sin(t / 6 + i), 1200, 5800, 0, false };
        s.power = 18 + 6 * std::sin(t / 5);
        BatteryDetail battery;
        // int(t) % 5 makes the level cycle through 60..64.
        battery.level = 60 + int(t) % 5;
        battery.cycles = 123;
        battery.designCap = 5000;
        battery.maxCap = 4350;
        battery.temperature = 30 + std::sin(t / 8);
        battery.voltage = 12000 + 100 * std::sin(t / 4);
        battery.amperage = -1500 + 200 * std::sin(t / 3);
        battery.minutesLeft = 100 + int(t) % 20;
        s.battery = battery;
        return s;
    }

    // The machine's processes, their processor use moving with every list.
    QList<ProcInfo> processes()
    {
        // Reads step without advancing it, so the list follows the latest collection rather than
        // making a new one.
        const QMutexLocker locker(&lock);
        QList<ProcInfo> list;
        list.reserve(processCount);
        for (int i = 0; i < processCount; ++i)
            list.append({ 1000 + i, QStringLiteral("process-%1").arg(i), std::abs(80 * std::sin(step / 7.0 + i)),
                qint64(i % 97 + 1) << 22, i % 9 == 0 ? 0u : 1000u, quint64(50000 + i) });
        return list;
    }

    static constexpr int sensors = 60;
    static constexpr int processCount = 600;
};

QList<BTDevice> devices()
{
    return { { QStringLiteral("AirPods Pro"), QStringLiteral("Headphones"),
                 { { QStringLiteral("L"), 82 }, { QStringLiteral("R"), 15 }, { QStringLiteral("C"), 64 } } },
        { QStringLiteral("MX Master 3"), QStringLiteral("Mouse"), { { QString(), 40 } } } };
}

// The lambdas hold copies of the shared pointer, so the Machine stays alive as long as the engine
// keeps its options.
std::unique_ptr<Telemetry> engine(const std::shared_ptr<Machine>& machine)
{
    TelemetryOptions options;
    options.clock = [machine] {
        const QMutexLocker locker(&machine->lock);
        return machine->now;
    };
    options.probes.core = [machine] { return machine->next(); };
    options.probes.processes = [machine] { return machine->processes(); };
    // Ping and power profile answer synchronously; the four probes below answer through a
    // zero-delay single shot on the context c, so their answers arrive on a later event-loop turn.
    options.probes.ping = [] { return std::optional<double>(21.5); };
    options.probes.powerProfile = [] { return Collector::PowerProfile(); };
    options.probes.bluetooth
        = [](QObject* c, Collector::Answer<QList<BTDevice>> a) { QTimer::singleShot(0, c, [a] { a(devices()); }); };
    options.probes.smart = [](QObject* c, Collector::Answer<Collector::Smart> a) {
        QTimer::singleShot(0, c, [a] { a({ QStringLiteral("Verified"), QStringLiteral("Disk") }); });
    };
    options.probes.wifi = [](QObject* c, Collector::Answer<WiFiDetail> a) {
        QTimer::singleShot(0, c, [a] { a({ QStringLiteral("Casa"), -60, -92, 866.7, 149 }); });
    };
    options.probes.publicIP = [](QObject* c, Collector::Answer<std::optional<QString>> a) {
        QTimer::singleShot(0, c, [a] { a(QStringLiteral("203.0.113.7")); });
    };
    return std::make_unique<Telemetry>(options);
}

// One collection through the engine, up to its publication (the slow probes included).
void collect(Telemetry& tel)
{
    // tick starts a collection, and inFlight stays true until the deferred answers are delivered;
    // processEvents lets the single shots fire.
    tel.tick();
    while (tel.inFlight())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

void run()
{
    auto machine = std::make_shared<Machine>();
    const auto tel = engine(machine);
    tel->acquire(true);
    // History is filled before the page exists, so building the page is not part of the figures.
    for (int i = 0; i < hour; ++i)
        collect(*tel);

    // Turns on the page's long window for the one-hour figures; it is turned off at the end of
    // run().
    Prefs::shared().setMonitorLong(true);
    AppState state;
    QWidget window;
    window.resize(1080, 700);
    auto* layers = new QStackedLayout(&window);
    // StackAll shows every layer at once; the background is added after the page, so raise() is
    // needed to put the page on top.
    layers->setStackingMode(QStackedLayout::StackAll);
    FanControl fans(FanControlOptions { {}, {}, false });
    auto* page = new MonitorView(state, *tel, Prefs::shared(), fans);
    layers->addWidget(page);
    // A fixed seed gives the same background on every run, so the painting figures stay
    // comparable.
    QRandomGenerator seeded(42);
    layers->addWidget(new AppBackground(seeded));
    page->raise();
    window.show();
    QCoreApplication::processEvents();
    // The engine's own timer stays out of the figures: the benchmark collects by itself.
    while (tel->clients() > 0)
        tel->release(true);

    QElapsedTimer clock;
    // The clock restarts at each publication, so a snapshot's figure covers only publication, the
    // tab's refresh and the repaint, not the collection before it.
    QObject::connect(tel.get(), &Telemetry::snapChanged, tel.get(), [&clock] { clock.start(); });
    // A snapshot applied: collected off this thread, published, the tab brought up to date
    // and the window's changed parts repainted.
    const auto snapshot = [&] {
        collect(*tel);
        // Refreshes first, then repaints: the refresh posts the update requests that the second
        // call delivers.
        QCoreApplication::sendPostedEvents(); // the tab's refresh, then the repaint it asked for
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        return double(clock.nsecsElapsed()) / 1e6;
    };
    // One image serves every paint; Timing::paint reallocates it only when the widget's size
    // differs.
    QImage whole;
    std::printf("\nMonitor page 1080x700, one hour of history (%d samples a series), median of %d snapshots\n", hour,
        Timing::rounds);
    double reference = 0;
    {
        // A bare window of the same size gives the cost of painting alone.
        QWidget bare;
        bare.resize(1080, 700);
        bare.show();
        reference = Bench::median(Timing::times([&] { Timing::paint(bare, whole); }));
    }
    std::printf("  reference: a bare 1080x700 window painted whole   %8.3f ms\n", reference);
    {
        // The list the processes tab sorts, sorted whole as a plain stable sort would.
        const QList<ProcInfo> list = machine->processes();
        const double sorted = Bench::median(Timing::times([&] {
            // The copy is made inside each timed run so every sort starts from the unsorted list;
            // its cost is included in the figure.
            QList<ProcInfo> copy = list;
            std::stable_sort(
                copy.begin(), copy.end(), [](const ProcInfo& a, const ProcInfo& b) { return a.cpu > b.cpu; });
        }));
        std::printf("  reference: %d processes copied and stable-sorted  %8.3f ms\n", Machine::processCount, sorted);
    }
    struct Goal {
        MonTab tab;
        const char* name;
        const char* what;
        // Goal limit in milliseconds for the median snapshot figure.
        double limit;
    };
    // Detailed sensors are on for the whole loop, matching the sensors goal's 60-sensor detailed
    // view.
    Prefs::shared().setSensorsDetailed(true);
    for (const Goal& goal :
        { Goal { MonTab::overview, "overview", "goal monitor overview tab per snapshot (1 h window)", 6 },
            Goal { MonTab::network, "network", "goal monitor network tab per snapshot (1 h window)", 4 },
            Goal { MonTab::disk, "disk", "goal monitor disk tab per snapshot (1 h window)", 4 },
            Goal { MonTab::processes, "processes",
                "goal monitor processes tab per snapshot (600 processes sorted, 40 rows)", 3 },
            Goal { MonTab::sensors, "sensors", "goal monitor sensors tab per snapshot (detailed, 60 sensors)", 3 },
            Goal { MonTab::power, "power", "goal monitor power tab per snapshot", 2 } }) {
        Prefs::shared().setMonitorTab(MonTabs::rawValue(goal.tab));
        // The process list is taken while a view asks for it, as the page does when shown.
        if (goal.tab == MonTab::processes)
            tel->acquire(true);
        // The peak is read before the tab's snapshots, so for the processes tab the difference is
        // the memory it added.
        const double peakBefore = Bench::peakResidentMiB();
        // Lets the tab switch, and for processes the new acquire, take effect before the warm-up.
        QCoreApplication::processEvents();
        std::vector<double> applied;
        // Five untimed snapshots let the newly shown tab settle before the measured rounds.
        for (int i = 0; i < 5; ++i)
            snapshot();
        for (int i = 0; i < Timing::rounds; ++i)
            applied.push_back(snapshot());
        const double figure = Bench::median(applied);
        const double painted = Bench::median(Timing::times([&] { Timing::paint(window, whole); }, 50));
        std::printf("  %-9s snapshot applied and repainted %8.3f ms; window painted whole %8.3f ms\n", goal.name,
            figure, painted);
        Bench::goal(goal.what, figure, "<=", goal.limit, " ms", 3);
        if (goal.tab == MonTab::processes) {
            Bench::goal("goal peak resident memory added by the processes tab (600 processes)",
                Bench::peakResidentMiB() - peakBefore, "<=", 50, " MiB", 1);
            // Balances the acquire above so the other tabs run without the process list being
            // taken.
            tel->release(true);
        }
    }
    // Sets the shared prefs back to what the page normally starts with.
    Prefs::shared().setSensorsDetailed(false);
    Prefs::shared().setMonitorLong(false);
    Prefs::shared().setMonitorTab(QStringLiteral("overview"));
}

} // namespace TabBench
