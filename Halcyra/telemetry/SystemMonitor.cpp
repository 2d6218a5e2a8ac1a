/*
 * Samples the machine for a summary view: the constructor reads disk, memory and the model name
 * once, start() polls at once and then on a 2 s timer, and each refresh() reads every source. Each
 * value goes out through publish(), which writes the field and emits its signal even when nothing
 * changed. The processor, memory and network values are also appended to 60-entry histories.
 * Processor load and network rates are differences against the previous poll's counters in
 * m_prevTicks and m_prevNet, so the first poll gives no real load or rates. Wi-Fi is published
 * whenever its answer comes back, and the Trash is sized on a pool thread at most once per 20 s of
 * polls.
 */
#include "telemetry/SystemMonitor.h"

#include "platform/CpuTicks.h"
#include "platform/HardwareModel.h"
#include "platform/PowerSources.h"
#include "platform/Trash.h"
#include "platform/Volumes.h"
#include "platform/WiFi.h"
#include "telemetry/CounterRate.h"
#include "telemetry/TFmt.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

namespace {

// Reads UTC; used when the constructor is given an empty clock.
QDateTime systemClock()
{
    return QDateTime::currentDateTimeUtc();
}

} // namespace

SystemMonitor::SystemMonitor(QObject* parent)
    : SystemMonitor(Clock(), parent)
{ }

SystemMonitor::SystemMonitor(Clock clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : Clock(systemClock))
    , m_disk(FS::disk())
    , m_mem(FS::memory())
{
    m_timer.setInterval(pollMs);
    // A timer owned by the monitor goes with it: no poll ever reaches a monitor that is gone.
    connect(&m_timer, &QTimer::timeout, this, &SystemMonitor::refresh);
    // modelName() may read the power sources to tell a MacBook from a Mac, so building a monitor
    // costs one battery read.
    m_model = modelName();
}

void SystemMonitor::start()
{
    // Polling before the timer starts gives the view values at once, instead of 2 s later.
    refresh();
    m_timer.start();
}

void SystemMonitor::stop()
{
    m_timer.stop();
}

void SystemMonitor::refresh()
{
    publish(m_disk, FS::disk(), &SystemMonitor::diskChanged);
    publish(m_mem, FS::memory(), &SystemMonitor::memChanged);
    pollProcessor();
    publish(m_battery, batteryInfo(), &SystemMonitor::batteryChanged);
    // One instant is shared by the network rate and the Trash gap, so both measure against the
    // same time.
    const QDateTime now = m_clock();
    pollNetwork(now);
    // pollProcessor and pollNetwork ran first, so the histories get this poll's load and rates.
    // The network history holds the sum of download and upload bytes per second.
    pushHistory(m_cpuHistory, m_cpu, &SystemMonitor::cpuHistoryChanged);
    pushHistory(m_memHistory, memFraction(), &SystemMonitor::memHistoryChanged);
    pushHistory(m_netHistory, m_down + m_up, &SystemMonitor::netHistoryChanged);
    askWiFi();
    publish(m_volumes, externalVolumes(), &SystemMonitor::volumesChanged);
    // With no stamp yet, the first refresh always measures. After that it measures only when more
    // than 20 000 ms have passed: from a stamp at 0 s, polls at 2 s steps measure again at 22 s,
    // not at 20 s.
    if (!m_trashChecked || m_trashChecked->msecsTo(now) > trashGapMs) {
        m_trashChecked = now;
        measureTrash();
    }
}

void SystemMonitor::refreshTrash()
{
    // Stamping here makes the regular polls count their 20 s gap from this measurement.
    m_trashChecked = m_clock();
    measureTrash();
}

void SystemMonitor::pollProcessor()
{
    const auto counters = Platform::cpuTicks();
    // When the counters can't be read, the load and the previous counters stay as they were.
    if (!counters)
        return;
    // Kept as 32-bit counters: a counter that wrapped still gives its true small advance.
    const Platform::CpuTicks& t = counters->total;
    const QList<quint32> ticks { quint32(t.user), quint32(t.system), quint32(t.idle), quint32(t.nice) };
    // The first reading only keeps the counters and publishes 0, because a load needs two
    // readings.
    if (!m_prevTicks) {
        m_prevTicks = ticks;
        publish(m_cpu, 0.0, &SystemMonitor::cpuChanged);
        return;
    }
    double delta[4];
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
        // The unsigned subtraction wraps: a previous user count of 4294967290 and a current one of
        // 4 give an advance of 10.
        delta[i] = double(quint32(ticks.at(i) - m_prevTicks->at(i)));
        sum += delta[i];
    }
    m_prevTicks = ticks;
    // The busy share is user + system + nice over all four advances: 30, 10, 50 and 10 give 0.5.
    // With no advance at all, the old load stays and nothing is emitted.
    if (sum > 0)
        publish(m_cpu, (delta[0] + delta[1] + delta[3]) / sum, &SystemMonitor::cpuChanged);
}

void SystemMonitor::pollNetwork(const QDateTime& now)
{
    const NetBytes bytes = netBytes();
    // Rates need a previous reading, so the first poll only records bytes and time and leaves up
    // and down at 0.
    if (m_prevNet) {
        const double seconds = CounterRate::secondsBetween(m_prevNet->at, now);
        publish(m_down, CounterRate::perSecond(bytes.received, m_prevNet->bytes.received, seconds),
            &SystemMonitor::downChanged);
        publish(m_up, CounterRate::perSecond(bytes.sent, m_prevNet->bytes.sent, seconds), &SystemMonitor::upChanged);
    }
    m_prevNet = PrevNet { bytes, now };
}

void SystemMonitor::pushHistory(History& history, double value, void (SystemMonitor::*signal)())
{
    // Works on a copy so that publish() can move the trimmed list in. At 60 entries, appending
    // makes 61 and the oldest one is removed.
    History next = history;
    next.append(value);
    if (next.size() > historyLength)
        next.remove(0, next.size() - historyLength);
    publish(history, std::move(next), signal);
}

void SystemMonitor::askWiFi()
{
    Platform::askWiFiNetworkName(
        this, [this](std::optional<QString> ssid) { publish(m_wifi, std::move(ssid), &SystemMonitor::wifiChanged); });
}

void SystemMonitor::measureTrash()
{
    // The pool task holds only a QPointer and the path. Its result is posted to the application
    // object's thread, and the check there drops it if the monitor was destroyed meanwhile.
    const QPointer<SystemMonitor> self(this);
    const QString trash = Platform::trashFilesFolder();
    QThreadPool::globalInstance()->start([self, trash] {
        const qint64 size = FS::size(trash);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, size] {
                if (self)
                    self->publish(self->m_trashSize, OptionalSize(size), &SystemMonitor::trashSizeChanged);
            },
            Qt::QueuedConnection);
    });
}

double SystemMonitor::memFraction() const
{
    return m_mem.total == 0 ? 0 : double(m_mem.used) / double(m_mem.total);
}

double SystemMonitor::diskFreeFraction() const
{
    // A disk with no total counts as wholly free.
    return m_disk.total < 1 ? 1 : double(m_disk.free) / double(m_disk.total);
}

SystemMonitor::Volumes SystemMonitor::externalVolumes()
{
    Volumes volumes;
    for (const Platform::MountedVolume& volume : Platform::mountedVolumes()) {
        if (volume.path == QLatin1String("/"))
            continue;
        // Besides "/", a volume is skipped unless it is ejectable, removable or not internal.
        if (!(volume.ejectable || volume.removable || volume.internal == false))
            continue;
        // Without a name, the last path component is used: "/Volumes/Backup" gives "Backup".
        const QString name = volume.name.isEmpty() ? volume.path.mid(volume.path.lastIndexOf(u'/') + 1) : volume.name;
        volumes.append({ volume.path, name, volume.available.value_or(0) });
    }
    return volumes;
}

SystemMonitor::OptionalBattery SystemMonitor::batteryInfo()
{
    const QList<Platform::PowerSource> sources = Platform::powerSources();
    if (sources.isEmpty())
        return std::nullopt;
    const Platform::PowerSource& source = sources.first();
    const qint64 current = source.currentCapacity.value_or(0);
    // A missing maximum makes the capacity a percentage of 100, and a maximum of 0 is raised to 1.
    // The integer division truncates: 4499 of 5000 gives 89.
    const qint64 max = source.maxCapacity ? std::max<qint64>(*source.maxCapacity, 1) : 100;
    // Counts as plugged in only when the state text is exactly "AC Power"; a missing charging flag
    // counts as not charging.
    return Battery { current * 100 / max, source.isCharging.value_or(false),
        source.powerSourceState == QLatin1String("AC Power") };
}

QString SystemMonitor::modelName()
{
    const QString model = Platform::hardwareModel();
    // Prefixes are checked in this order; an unknown model falls back to whether a battery is
    // present.
    if (model.startsWith(QLatin1String("MacBookAir")))
        return QStringLiteral("MacBook Air");
    if (model.startsWith(QLatin1String("MacBookPro")))
        return QStringLiteral("MacBook Pro");
    if (model.startsWith(QLatin1String("Macmini")))
        return QStringLiteral("Mac mini");
    if (model.startsWith(QLatin1String("iMac")))
        return QStringLiteral("iMac");
    return batteryInfo() ? QStringLiteral("MacBook") : QStringLiteral("Mac");
}

SystemMonitor::NetBytes SystemMonitor::netBytes()
{
    return Platform::netBytes();
}

QString SystemMonitor::rate(double bytesPerSecond)
{
    return TFmt::rate(bytesPerSecond);
}
