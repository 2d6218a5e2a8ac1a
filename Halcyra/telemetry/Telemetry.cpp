/*
 * Drives the live-readings engine's collections. acquire, release and setBackgroundNeeds count who
 * is interested and reschedule the timer. On each tick with no collection in flight, choose()
 * picks the gated probes that are due and stamps them. collect() then runs the core, process, ping
 * and power probes in one pool task, while the Bluetooth, SMART and Wi-Fi probes answer on the GUI
 * thread. A shared Results counts the parts still out, and the last one to arrive calls publish(),
 * which writes the properties, extends the one-hour histories, clears m_inFlight and may fetch the
 * public address.
 */
#include "telemetry/Telemetry.h"

#include "telemetry/ProcessQuit.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace {

QDateTime systemClock()
{
    // Local time, used when the options leave the clock empty; it also times the collector's
    // snapshots.
    return QDateTime::currentDateTime();
}

// Whether more than `seconds` passed since `stamp` (never stamped: the distant past).
bool elapsedMoreThan(const std::optional<QDateTime>& stamp, const QDateTime& now, double seconds)
{
    // The gap must be strictly exceeded: a stamp at 10:00:00 is not more than 30 s old at
    // 10:00:30, but it is at 10:00:30.001.
    return !stamp || double(stamp->msecsTo(now)) / 1000.0 > seconds;
}

// The Collector's probes wherever the options left one empty.
TelemetryProbes completed(TelemetryProbes probes, const std::shared_ptr<Collector>& collector)
{
    // Filling every empty probe lets the rest of the engine call them without checks. The core and
    // process probes capture the shared collector, which keeps it alive for as long as any copy of
    // the probes exists, including the copy in a running background task.
    if (!probes.core)
        probes.core = [collector] { return collector->core(); };
    if (!probes.processes)
        probes.processes = [collector] { return collector->processes(); };
    if (!probes.ping)
        probes.ping = &Collector::ping;
    if (!probes.powerProfile)
        probes.powerProfile = &Collector::powerProfile;
    if (!probes.bluetooth)
        probes.bluetooth = &Collector::bluetooth;
    if (!probes.smart)
        probes.smart = &Collector::smart;
    if (!probes.wifi)
        probes.wifi = &Collector::wifi;
    if (!probes.publicIP)
        probes.publicIP = [](QObject* context, Collector::Answer<std::optional<QString>> answer) {
            Collector::publicIP(context, std::move(answer));
        };
    return probes;
}

} // namespace

// Which probes one collection takes, decided on the GUI thread when it starts.
struct Telemetry::Plan {
    QDateTime now;
    bool foreground = false;
    Needs needs;
    bool processes = false;
    bool bluetooth = false;
    bool ping = false;
    bool smart = false;
    bool wifi = false;
    bool power = false; // the gap has passed; it runs only when the snapshot has a battery
};

// What one collection took; filled by the background task and the system services'
// answers, published once every part is in.
struct Telemetry::Results {
    int pending = 0;
    CoreSnap snap;
    std::optional<Processes> processes;
    std::optional<Devices> bluetooth;
    std::optional<OptionalNumber> ping;
    std::optional<Collector::Smart> smart;
    std::optional<WiFiDetail> wifi;
    std::optional<Collector::PowerProfile> power;
};

Telemetry& Telemetry::shared()
{
    // Never deleted, so the instance and its timer last until the process exits.
    static Telemetry* instance = new Telemetry(); // lives for the whole run, like the app
    return *instance;
}

Telemetry::Telemetry(QObject* parent)
    : Telemetry(Options(), parent)
{ }

Telemetry::Telemetry(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    // The clock is settled before the collector is made, because the collector is handed this
    // clock.
    if (!m_options.clock)
        m_options.clock = systemClock;
    m_collector = std::make_shared<Collector>(SMC::shared(), m_options.clock);
    // Completed only after the collector exists, because the default probes call into it.
    m_options.probes = completed(std::move(m_options.probes), m_collector);
    // A timer owned by the engine goes with it: no firing reaches an engine that is gone.
    connect(&m_timer, &QTimer::timeout, this, &Telemetry::tick);
}

Telemetry::~Telemetry() = default;

QDateTime Telemetry::now() const
{
    return m_options.clock();
}

void Telemetry::acquire(bool processes)
{
    // The counts go up and the timer moves to 2 s before the tick. If a collection is already in
    // flight, the tick is dropped and the view waits for that collection's publish.
    ++m_clients;
    if (processes)
        ++m_procClients;
    reschedule();
    tick();
}

void Telemetry::release(bool processes)
{
    // Clamped so that an extra release never leaves a negative count that a later acquire would
    // only bring back to zero.
    m_clients = std::max(m_clients - 1, 0);
    if (processes)
        m_procClients = std::max(m_procClients - 1, 0);
    reschedule();
}

void Telemetry::setBackgroundNeeds(const Needs& needs)
{
    m_backgroundNeeds = needs;
    emit backgroundNeedsChanged();
    reschedule();
}

void Telemetry::refreshBluetoothNow()
{
    // With the stamp cleared, the next choice treats Bluetooth as never probed. If a collection is
    // in flight, the probe stays due for the next tick.
    m_lastBT.reset();
    tick();
}

void Telemetry::reschedule()
{
    // Any client gives 2 s, otherwise any background need gives 15 s, otherwise the timer stops.
    // An unchanged period returns early so the running timer keeps its phase; a new period of 2 s
    // becomes 2000 ms.
    OptionalNumber wanted;
    if (m_clients >= 1)
        wanted = fastSeconds;
    else if (!m_backgroundNeeds.isEmpty())
        wanted = slowSeconds;
    if (wanted == m_interval)
        return;
    m_interval = wanted;
    m_timer.stop();
    if (wanted) {
        m_timer.setInterval(int(*wanted * 1000));
        m_timer.start();
    }
}

Telemetry::Plan Telemetry::choose(const QDateTime& now)
{
    Plan plan;
    plan.now = now;
    plan.foreground = m_clients >= 1;
    plan.needs = m_backgroundNeeds;
    plan.processes = m_procClients >= 1;
    const bool fg = plan.foreground;
    // Foreground gaps are shorter than background ones. With a view open and 2 s ticks from a
    // fresh stamp, Bluetooth runs again at 32 s, because 30 s is not more than 30.
    plan.bluetooth = (fg && elapsedMoreThan(m_lastBT, now, 30))
        || (plan.needs.contains(QStringLiteral("bt")) && elapsedMoreThan(m_lastBT, now, 300));
    plan.ping = (fg && elapsedMoreThan(m_lastPing, now, 6))
        || (plan.needs.contains(QStringLiteral("net")) && elapsedMoreThan(m_lastPing, now, 60));
    // SMART and power are probed only with a view open, and Wi-Fi is probed on every foreground
    // collection.
    plan.smart = fg && elapsedMoreThan(m_lastSmart, now, 600);
    plan.wifi = fg;
    // The power stamp is set even when the snapshot turns out to have no battery; collect() then
    // skips the probe and waits out the gap.
    plan.power = fg && elapsedMoreThan(m_lastPower, now, 600);
    // Stamped before anything runs: a probe that fails waits out its gap like one that worked.
    if (plan.bluetooth)
        m_lastBT = now;
    if (plan.ping)
        m_lastPing = now;
    if (plan.smart)
        m_lastSmart = now;
    if (plan.power)
        m_lastPower = now;
    return plan;
}

void Telemetry::tick()
{
    // m_inFlight is cleared only in publish(), after every part has answered. Each GUI-thread
    // probe must therefore answer once for later ticks to collect.
    if (m_inFlight)
        return;
    m_inFlight = true;
    collect(choose(now()));
}

void Telemetry::collect(const Plan& plan)
{
    auto results = std::make_shared<Results>();
    const QPointer<Telemetry> self(this);
    // Each part calls this on the GUI thread when it is in; the last one publishes.
    auto partDone = [self, plan, results] {
        if (--results->pending == 0 && self)
            self->publish(plan, *results);
    };
    // One part for the background task plus one per due GUI-thread probe, so Bluetooth and Wi-Fi
    // being due gives 3. The count changes only on the GUI thread, so it needs no atomics.
    results->pending = 1 + int(plan.bluetooth) + int(plan.smart) + int(plan.wifi);

    const TelemetryProbes& probes = m_options.probes;
    // The task captures its own copies of the probes and the plan. Its results return through a
    // queued call on the application object, so partDone and every write to Results run on the GUI
    // thread.
    QThreadPool::globalInstance()->start([probes, plan, results, partDone] {
        Results taken;
        taken.snap = probes.core();
        if (plan.processes)
            taken.processes = probes.processes();
        if (plan.ping)
            taken.ping = probes.ping();
        // Power is probed only when the snapshot reports a battery; otherwise no battery health or
        // condition is published this time.
        if (plan.power && taken.snap.battery)
            taken.power = probes.powerProfile();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [results, partDone, taken = std::move(taken)]() mutable {
                results->snap = std::move(taken.snap);
                results->processes = std::move(taken.processes);
                results->ping = taken.ping;
                results->power = std::move(taken.power);
                partDone();
            },
            Qt::QueuedConnection);
    });
    if (plan.bluetooth) {
        probes.bluetooth(this, [results, partDone](Devices devices) {
            results->bluetooth = std::move(devices);
            partDone();
        });
    }
    if (plan.smart) {
        probes.smart(this, [results, partDone](Collector::Smart smart) {
            results->smart = std::move(smart);
            partDone();
        });
    }
    if (plan.wifi) {
        probes.wifi(this, [results, partDone](WiFiDetail wifi) {
            results->wifi = std::move(wifi);
            partDone();
        });
    }
}

void Telemetry::publish(const Plan& plan, const Results& results)
{
    // apply() comes first so that snapChanged precedes this collection's history signals. Only
    // probes that ran publish here; the rest keep their last values.
    apply(results.snap);
    if (results.processes) {
        m_processes = *results.processes;
        emit processesChanged();
    }
    if (results.bluetooth) {
        m_bluetooth = *results.bluetooth;
        emit bluetoothChanged();
    }
    if (results.ping) {
        m_ping = *results.ping;
        emit pingChanged();
        // online follows whether the ping got an answer. A ping with no answer enters the ping
        // history as 0, stamped with the snapshot's date.
        m_online = m_ping.has_value();
        emit onlineChanged();
        addTo(m_pingH, m_ping.value_or(0), results.snap.date, &Telemetry::pingHChanged);
    }
    if (results.smart) {
        m_smart = results.smart->status;
        emit smartChanged();
        m_diskModel = results.smart->model;
        emit diskModelChanged();
    }
    if (results.wifi) {
        m_wifi = *results.wifi;
        emit wifiChanged();
    }
    if (results.power) {
        m_batteryHealth = results.power->health;
        emit batteryHealthChanged();
        m_batteryCondition = results.power->condition;
        emit batteryConditionChanged();
    }
    // Cleared before the public-address check, because that fetch answers later and is not part of
    // the collection.
    m_inFlight = false;
    maybeRefreshPublicIP(plan.foreground, plan.needs);
}

void Telemetry::apply(const CoreSnap& snap)
{
    m_snap = snap;
    emit snapChanged(m_snap);
    m_ready = true;
    emit readyChanged();
    const QDateTime& t = snap.date;
    addTo(m_cpuH, snap.cpu, t, &Telemetry::cpuHChanged);
    // The GPU and temperature histories grow only when the snapshot has those readings, so they
    // may be shorter than the others.
    if (snap.gpu)
        addTo(m_gpuH, *snap.gpu, t, &Telemetry::gpuHChanged);
    addTo(m_memH, snap.mem.fraction(), t, &Telemetry::memHChanged);
    addTo(m_downH, snap.down, t, &Telemetry::downHChanged);
    addTo(m_upH, snap.up, t, &Telemetry::upHChanged);
    addTo(m_readH, snap.read, t, &Telemetry::readHChanged);
    addTo(m_writeH, snap.write, t, &Telemetry::writeHChanged);
    if (const auto temp = snap.temp(SMC::Sensor::Group::cpu))
        addTo(m_tempH, *temp, t, &Telemetry::tempHChanged);
}

void Telemetry::addTo(History& history, double v, const QDateTime& t, void (Telemetry::*signal)())
{
    history = append(std::move(history), v, t);
    emit(this->*signal)();
}

Telemetry::History Telemetry::append(History history, double v, const QDateTime& t)
{
    history.append(Sample { t, v });
    // Samples strictly older than t − 3600 s are dropped: with t at 11:00:00, a sample at 10:00:00
    // stays and one at 09:59:59 goes. Only a leading run is removed, so this relies on samples
    // being appended in time order.
    const QDateTime cutoff = t.addMSecs(-qint64(maxAge * 1000));
    qsizetype keep = 0;
    while (keep < history.size() && history.at(keep).t < cutoff)
        ++keep;
    history.remove(0, keep);
    return history;
}

void Telemetry::maybeRefreshPublicIP(bool visible, const Needs& needs)
{
    // Runs only with a view open or with an "ip" background need.
    if (!visible && !needs.contains(QStringLiteral("ip")))
        return;
    const OptionalText local = m_snap.net.localV4;
    const QDateTime at = now();
    // A fetch goes out when the local IPv4 address changed or more than 600 s have passed since
    // the last fetch.
    if (local == m_lastLocalIP && !elapsedMoreThan(m_lastIP, at, 600))
        return;
    m_lastIP = at;
    m_lastLocalIP = local;
    const quint64 asked = ++m_ipAsked;
    // If fetches 1 and 2 overlap and 2 answers first, m_ipApplied becomes 2 and the late answer to
    // 1 is ignored. An empty answer keeps the last known address.
    m_options.probes.publicIP(this, [this, asked](std::optional<QString> address) {
        // Fetches overlap when the local address changes quickly: the newest answer stands.
        if (!address || asked <= m_ipApplied)
            return;
        m_ipApplied = asked;
        m_publicIP = std::move(address);
        emit publicIPChanged();
    });
}

Telemetry::OptionalNumber Telemetry::cpuTemp() const
{
    return m_snap.temp(SMC::Sensor::Group::cpu);
}

std::optional<QString> Telemetry::terminate(const ProcInfo& process)
{
    // The record's own start time decides, not the newest list's: between the list the user
    // clicked in and the answer to the confirmation, the pid may have passed to another process.
    return ProcessQuit::ask(process);
}
