/*
 * Builds what the panel tests hand to the panel: a telemetry engine whose probes answer from fixed
 * copies of a Machine's lists, a host that counts and records the panel's calls, and a complete
 * set of laptop readings. engine() copies each list into its probe's lambda, so every collection
 * sees the same data. The asynchronous probes answer on a later turn of the event loop.
 * Host::make() captures this, so the Host must outlive the PanelHost it returns, and each confirm
 * reads the Host's flag at the moment it is asked.
 */
#include "tests/monitor/PanelFixture.h"

#include "core/L.h"

#include <QTimer>

namespace PanelFixture {

std::unique_ptr<Telemetry> engine(const Machine& machine)
{
    TelemetryOptions options;
    const CoreSnap snap = machine.snap;
    options.probes.core = [snap] { return snap; };
    QList<ProcInfo> processes = machine.processes;
    for (ProcInfo& info : processes) {
        // A process with a zero startTicks gets its pid instead, so pid 4242 gets 4242; a non-zero
        // value is kept as given.
        if (!info.startTicks)
            info.startTicks = quint64(info.pid);
    }
    options.probes.processes = [processes] { return processes; };
    const std::optional<double> ping = machine.ping;
    options.probes.ping = [ping] { return ping; };
    options.probes.powerProfile = [] { return Collector::PowerProfile(); };
    const QList<BTDevice> devices = machine.bluetooth;
    options.probes.bluetooth = [devices](QObject* context, Collector::Answer<QList<BTDevice>> answer) {
        // The answer is queued on context's event loop instead of being given during the call; if
        // context is destroyed first, the timer is dropped and answer never runs.
        QTimer::singleShot(0, context, [answer, devices] { answer(devices); });
    };
    // Disk health, Wi-Fi and the public address answer empty in the same deferred way: a default
    // Smart, a default WiFiDetail and nullopt.
    options.probes.smart = [](QObject* context, Collector::Answer<Collector::Smart> answer) {
        QTimer::singleShot(0, context, [answer] { answer({}); });
    };
    options.probes.wifi = [](QObject* context, Collector::Answer<WiFiDetail> answer) {
        QTimer::singleShot(0, context, [answer] { answer({}); });
    };
    options.probes.publicIP = [](QObject* context, Collector::Answer<std::optional<QString>> answer) {
        QTimer::singleShot(0, context, [answer] { answer(std::nullopt); });
    };
    return std::make_unique<Telemetry>(options);
}

PanelHost Host::make()
{
    PanelHost host;
    host.openMain = [this] { ++mainOpened; };
    host.openSettings = [this] { ++settingsOpened; };
    host.quit = [this] { ++quits; };
    host.confirm
        = [this](const QString& title, const QString& message, const QString& action, std::function<void()> confirmed) {
              asked << title + QStringLiteral(" | ") + message + QStringLiteral(" | ") + action;
              // With confirm false, the question is still recorded in asked but confirmed is never
              // called, as when the user cancels.
              if (confirm)
                  confirmed();
          };
    host.now = [this] { return clock; };
    // Captures a copy of the shared pointer rather than this, so the reader keeps the counter
    // alive and sees later stores made to it.
    host.usedMemory = [used = used] { return used->load(); };
    return host;
}

PanelReadings laptop(std::optional<qint64> trash, std::optional<qint64> days, const QDateTime& now)
{
    PanelReadings r;
    r.disk = { 500'000'000'000, 200'000'000'000 };
    r.diskFree = 0.4;
    r.mem = { 16'000'000'000, 8'000'000'000 };
    r.memFraction = 0.5;
    r.cpu = 0.23;
    r.battery = SystemMonitor::Battery { 74, false, false };
    r.up = 12'000;
    r.down = 1'250'000;
    r.wifi = QStringLiteral("Casa <5G> & Co");
    for (int i = 0; i < 60; ++i)
        r.netHistory << 400'000 + 300'000 * ((i * 7) % 11);
    r.volumes = { { QStringLiteral("/media/ana/BACKUP"), QStringLiteral("BACKUP"), 123'000'000'000 },
        { QStringLiteral("/media/ana/Fotos de 2026"), QStringLiteral("Fotos de 2026"), 7'500'000'000 } };
    r.trashSize = trash;
    r.model = QStringLiteral("MacBook Pro");
    r.ready = true;
    r.pressureLevel = 1;
    r.cpuTemp = 54.6;
    r.fanRpm = 2210;
    for (int i = 0; i < 60; ++i)
        r.temps << 48 + 9 * ((i * 5) % 7) / 6.0;
    r.ping = 23.4;
    r.busiest = ProcInfo { 4242, QStringLiteral("Web Content"), 87.4, 900'000'000, 501 };
    r.bluetooth = { { QStringLiteral("AirPods Pro"), QStringLiteral("audio-headphones"),
        { { L("Esq."), 62 }, { L("Dir."), 14 } } } };
    if (days)
        r.lastClean = now.addDays(-*days);
    r.now = now;
    return r;
}

} // namespace PanelFixture
