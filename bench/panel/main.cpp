// The menu-bar panel's costs, offscreen, in a Release build, in processor time of the whole
// process (the painter's helper threads included, the shared machine's other work left out):
// a set of readings applied to the open panel and what it changed repainted (median of 500,
// beside the panel painted whole); one frame of the orbit dial at 128×128 as the open dial
// draws it (median of 500, beside a plain fill of the same image, and the dial drawn afresh);
// and the open panel's idle cost, its sampler, the telemetry it holds and its animations
// running for 20 s with no input (beside the same 20 s with the panel hidden, and with only a
// bare view redrawn on the same clock: what any animation costs here). The telemetry reads
// this machine through its collector; only the probes that would leave it (latency, public
// address) or ask a bus answer at once.
// Arguments, if any, pick the measurements (apply, dial, idle), for profiling one alone. Ends
// with one goal line per goal.
#include "bench/support/BenchApp.h"
#include "bench/support/Goal.h"

#include "core/AppState.h"
#include "design/motion/AnimationClock.h"
#include "monitor/MenuBarPanel.h"
#include "monitor/OrbitDial.h"
#include "monitor/PanelTexts.h"
#include "monitor/SkyHeader.h"
#include "telemetry/Prefs.h"
#include "telemetry/Telemetry.h"

#include "design/motion/AnimatedWidget.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int rounds = 500;
constexpr int idleSeconds = 20;

// The engine over this machine, with the probes that would leave it answered at once.
std::unique_ptr<Telemetry> localEngine()
{
    TelemetryOptions options;
    options.probes.ping = [] { return std::optional<double>(21.5); };
    options.probes.bluetooth = [](QObject* c, Collector::Answer<QList<BTDevice>> a) {
        QTimer::singleShot(0, c, [a] {
            a({ { QStringLiteral("AirPods Pro"), QStringLiteral("audio-headphones"),
                { { QStringLiteral("L"), 62 }, { QStringLiteral("R"), 14 } } } });
        });
    };
    options.probes.smart
        = [](QObject* c, Collector::Answer<Collector::Smart> a) { QTimer::singleShot(0, c, [a] { a({}); }); };
    options.probes.wifi = [](QObject* c, Collector::Answer<WiFiDetail> a) {
        QTimer::singleShot(0, c, [a] { a({ QStringLiteral("Casa"), -60, -92, 866.7, 149 }); });
    };
    options.probes.publicIP = [](QObject* c, Collector::Answer<std::optional<QString>> a) {
        QTimer::singleShot(0, c, [a] { a(QStringLiteral("203.0.113.7")); });
    };
    return std::make_unique<Telemetry>(options);
}

// Two sets of readings that differ in every text the panel shows.
PanelReadings readings(int variant, const QDateTime& now)
{
    const double k = variant;
    PanelReadings r;
    r.disk = { 500'000'000'000, qint64(200'000'000'000 - 3'000'000'000 * k) };
    r.diskFree = double(r.disk.free) / double(r.disk.total);
    r.mem = { 16'000'000'000, quint64(8'000'000'000 + 700'000'000 * k) };
    r.memFraction = double(r.mem.used) / double(r.mem.total);
    r.cpu = 0.23 + 0.31 * k;
    r.battery = SystemMonitor::Battery { 74 - variant, false, false };
    r.up = 12'000 + 5'000 * k;
    r.down = 1'250'000 + 400'000 * k;
    r.wifi = QStringLiteral("Casa");
    for (int i = 0; i < 60; ++i)
        r.netHistory << 400'000 + 300'000 * (((i + variant) * 7) % 11);
    r.volumes = { { QStringLiteral("/media/ana/BACKUP"), QStringLiteral("BACKUP"), 123'000'000'000 - variant },
        { QStringLiteral("/media/ana/Fotos"), QStringLiteral("Fotos"), 7'500'000'000 + 1'000'000 * variant } };
    r.trashSize = 4'200'000'000 + 100'000'000 * variant;
    r.model = QStringLiteral("MacBook Pro");
    r.ready = true;
    r.cpuTemp = 54.6 + 3 * k;
    r.fanRpm = 2210 + 100 * k;
    for (int i = 0; i < 60; ++i)
        r.temps << 48 + 9 * (((i + variant) * 5) % 7) / 6.0;
    r.ping = 23.4 + k;
    r.busiest = ProcInfo { 4242, QStringLiteral("Web Content"), 87.4 + 10 * k, 900'000'000, 501 };
    r.bluetooth = { { QStringLiteral("AirPods Pro"), QStringLiteral("audio-headphones"),
        { { QStringLiteral("L"), 62 - variant }, { QStringLiteral("R"), 14 + variant } } } };
    r.lastClean = now.addDays(-3 - variant);
    r.now = now;
    return r;
}

// Processor time of the whole process, in milliseconds: the work done, by this thread or the
// painter's helpers, whatever else the shared machine runs meanwhile.
double processCpuMs()
{
    timespec t {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <typename Work> std::vector<double> timed(Work work, int count)
{
    for (int i = 0; i < 20; ++i)
        work(i);
    std::vector<double> ms;
    ms.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const double start = processCpuMs();
        work(i);
        ms.push_back(processCpuMs() - start);
    }
    return ms;
}

// The least an animated view costs: a small square redrawn on every tick of the clock.
class Blinker : public AnimatedWidget {
public:
    explicit Blinker(QWidget* parent)
        : AnimatedWidget(SkyHeader::fps, parent)
    {
        setGeometry(0, 0, 8, 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor::fromHsvF(std::fmod(now(), 1.0), 1, 1));
    }
};

// Views sample and animate once their window is on screen.
void waitExposed(QWidget& window)
{
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
}

bool picked(const char* what)
{
    const QStringList picks = QCoreApplication::arguments().mid(1);
    return picks.isEmpty() || picks.contains(QString::fromLatin1(what));
}

double processCpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The share of one core the process used while the event loop ran for `seconds`.
double idleShare(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    const double before = processCpuSeconds();
    wall.start();
    loop.exec();
    return (processCpuSeconds() - before) / (double(wall.nsecsElapsed()) / 1e9) * 100;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const auto tel = localEngine();
    Prefs prefs;
    AppState state;
    PanelHost host;
    MenuBarPanel panel(state, *tel, prefs, host);
    panel.show();
    waitExposed(panel);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const PanelReadings sets[2] = { readings(0, now), readings(1, now) };

    QList<QByteArray> goals;
    // A set applied and the parts it changed repainted, as the window does on its next frame.
    if (picked("apply")) {
        const std::vector<double> applied = timed(
            [&](int i) {
                panel.apply(sets[i % 2]);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            },
            rounds);
        const std::vector<double> whole = timed([&](int) { panel.repaint(); }, rounds);
        const double appliedMs = Bench::median(applied);
        const double wholeMs = Bench::median(whole);
        std::printf("Menu-bar panel %dx%d, median of %d\n", panel.width(), panel.height(), rounds);
        std::printf("  readings applied and repainted  %8.3f ms\n", appliedMs);
        std::printf("  reference: painted whole        %8.3f ms (ratio %.2f)\n", wholeMs, appliedMs / wholeMs);
        goals << Bench::goalLine("goal readings applied to the open panel and repainted", appliedMs, "<=", 2, " ms", 3);
    }

    // One dial frame, as a frame of the animation draws it.
    if (picked("dial")) {
        const QList<OrbitDial::Orb> orbs { { 0.6, PanelTexts::diskColor(0.4) }, { 0.5, PanelTexts::memColor(0.5) },
            { 0.23, PanelTexts::cpuColor() } };
        QImage canvas(128, 128, QImage::Format_ARGB32_Premultiplied);
        const double t0 = AnimationClock::systemNow();
        OrbitDial::Cache kept;
        const std::vector<double> dial = timed(
            [&](int i) {
                canvas.fill(Qt::transparent);
                QPainter p(&canvas);
                OrbitDial::paint(p, QRectF(0, 0, 128, 128), orbs, t0 + i / 30.0, &kept);
            },
            rounds);
        const std::vector<double> afresh = timed(
            [&](int i) {
                canvas.fill(Qt::transparent);
                QPainter p(&canvas);
                OrbitDial::paint(p, QRectF(0, 0, 128, 128), orbs, t0 + i / 30.0);
            },
            rounds);
        const std::vector<double> fill = timed(
            [&](int) {
                canvas.fill(Qt::transparent);
                QPainter p(&canvas);
                p.fillRect(QRectF(0, 0, 128, 128), QColor(14, 14, 14));
            },
            rounds);
        const double dialMs = Bench::median(dial);
        const double fillMs = Bench::median(fill);
        std::printf(
            "  orbit dial frame 128x128         %8.3f ms (plain fill %.3f ms, ratio %.1f; drawn whole %.3f ms)\n",
            dialMs, fillMs, dialMs / fillMs, Bench::median(afresh));
        goals << Bench::goalLine("goal one orbit dial frame at 128x128", dialMs, "<=", 0.3, " ms", 3);
    }

    // The open panel left alone, then the same time hidden.
    if (picked("idle")) {

        const double open = idleShare(idleSeconds);
        panel.hide();
        const double hidden = idleShare(idleSeconds);
        QWidget bare;
        bare.resize(panel.size());
        new Blinker(&bare);
        bare.show();
        waitExposed(bare);
        const double blinking = idleShare(idleSeconds);
        bare.hide();
        std::printf("  idle over %d s: open %.2f %% of a core, hidden %.2f %%; a bare view redrawn at %d fps %.2f %%\n",
            idleSeconds, open, hidden, SkyHeader::fps, blinking);
        goals << Bench::goalLine("goal open panel idle, share of one core over 20 s", open, "<=", 2, " %", 2);
    }
    for (const QByteArray& line : goals)
        std::printf("%s\n", line.constData());
    return 0;
}
