#include "bench/monitor_ui/Timing.h"
#include "bench/support/Goal.h"

#include "core/AppState.h"
#include "design/visuals/AppBackground.h"
#include "monitor/MonTab.h"
#include "monitor/MonitorView.h"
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

#include <cmath>
#include <cstdio>
#include <memory>

namespace TabBench {
namespace {

constexpr int hour = 1800; // collections 2 s apart

// Readings that move like a busy machine's, one collection after another.
struct Machine {
    QMutex lock;
    QDateTime now = QDateTime::currentDateTime();
    int step = 0;

    CoreSnap next()
    {
        const QMutexLocker locker(&lock);
        const double t = ++step;
        CoreSnap s;
        s.date = now = now.addSecs(2);
        s.user = 0.3 + 0.2 * std::sin(t / 7);
        s.system = 0.08;
        s.cpu = s.user + s.system;
        s.gpu = 0.2 + 0.1 * std::sin(t / 5);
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
        return s;
    }
};

std::unique_ptr<Telemetry> engine(const std::shared_ptr<Machine>& machine)
{
    TelemetryOptions options;
    options.clock = [machine] {
        const QMutexLocker locker(&machine->lock);
        return machine->now;
    };
    options.probes.core = [machine] { return machine->next(); };
    options.probes.processes = [] { return QList<ProcInfo>(); };
    options.probes.ping = [] { return std::optional<double>(21.5); };
    options.probes.powerProfile = [] { return Collector::PowerProfile(); };
    options.probes.bluetooth
        = [](QObject* c, Collector::Answer<QList<BTDevice>> a) { QTimer::singleShot(0, c, [a] { a({}); }); };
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
    for (int i = 0; i < hour; ++i)
        collect(*tel);

    Prefs::shared().setMonitorLong(true);
    AppState state;
    QWidget window;
    window.resize(1080, 700);
    auto* layers = new QStackedLayout(&window);
    layers->setStackingMode(QStackedLayout::StackAll);
    auto* page = new MonitorView(state, *tel, Prefs::shared(), FanControl::shared());
    layers->addWidget(page);
    QRandomGenerator seeded(42);
    layers->addWidget(new AppBackground(seeded));
    page->raise();
    window.show();
    QCoreApplication::processEvents();
    // The engine's own timer stays out of the figures: the benchmark collects by itself.
    while (tel->clients() > 0)
        tel->release(true);

    QElapsedTimer clock;
    QObject::connect(tel.get(), &Telemetry::snapChanged, tel.get(), [&clock] { clock.start(); });
    // A snapshot applied: collected off this thread, published, the tab brought up to date
    // and the window's changed parts repainted.
    const auto snapshot = [&] {
        collect(*tel);
        QCoreApplication::sendPostedEvents(); // the tab's refresh, then the repaint it asked for
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        return double(clock.nsecsElapsed()) / 1e6;
    };
    QImage whole;
    std::printf("\nMonitor page 1080x700, one hour of history (%d samples a series), median of %d snapshots\n", hour,
        Timing::rounds);
    double reference = 0;
    {
        QWidget bare;
        bare.resize(1080, 700);
        bare.show();
        reference = Bench::median(Timing::times([&] { Timing::paint(bare, whole); }));
    }
    std::printf("  reference: a bare 1080x700 window painted whole   %8.3f ms\n", reference);
    struct Goal {
        MonTab tab;
        const char* name;
        double limit;
    };
    for (const Goal& goal : { Goal { MonTab::overview, "overview", 6 }, Goal { MonTab::network, "network", 4 },
             Goal { MonTab::disk, "disk", 4 } }) {
        Prefs::shared().setMonitorTab(MonTabs::rawValue(goal.tab));
        QCoreApplication::processEvents();
        std::vector<double> applied;
        for (int i = 0; i < 5; ++i)
            snapshot();
        for (int i = 0; i < Timing::rounds; ++i)
            applied.push_back(snapshot());
        const double figure = Bench::median(applied);
        const double painted = Bench::median(Timing::times([&] { Timing::paint(window, whole); }, 50));
        std::printf("  %-9s snapshot applied and repainted %8.3f ms; window painted whole %8.3f ms\n", goal.name,
            figure, painted);
        const QByteArray what = QByteArray("goal monitor ") + goal.name + " tab per snapshot (1 h window)";
        Bench::goal(what.constData(), figure, "<=", goal.limit, " ms", 3);
    }
    Prefs::shared().setMonitorLong(false);
    Prefs::shared().setMonitorTab(QStringLiteral("overview"));
}

} // namespace TabBench
