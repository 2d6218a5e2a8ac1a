/*
 * Builds a simulated machine of proc, sys and dev files under the test system root, and a
 * Telemetry engine whose probes read those files or give fixed answers. write() lays the machine
 * down afresh and resets the step counter and the network and disk counters. collect() then moves
 * the shared clock on, rewrites the moving files for the next step through advance(), ticks the
 * engine and waits for its snapshot. The process and Bluetooth lists the probes return are set
 * from outside and guarded by a mutex. The fan-daemon helpers write, remove or describe the
 * installed job and program at the platform's system paths.
 */
#include "tests/monitor/MonFixture.h"

#include "tests/support/TestEnv.h"

#include "platform/SystemPaths.h"
#include "smc/SMC.h"
#include "telemetry/Collector.h"
#include "telemetry/FanCommands.h"
#include "telemetry/FanControl.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>

#include <cmath>

namespace MonFixture {
namespace {

constexpr int processors = 10; // the last four are efficiency cores

// The collection the machine's counters stand at, and the counters; a machine written
// afresh starts again.
int currentStep = 0;
// Cumulative counters that writeCounters adds to at every step. write() restores these starting
// values.
struct Counters {
    double received = 48e9;
    double sent = 6e9;
    double read = 1e7; // sectors
    double written = 5e6;
};
Counters counters;

// What the engines' process and Bluetooth probes answer.
QMutex listsLock;
QList<ProcInfo> processList;
QList<BTDevice> deviceList;

QString sys(const QString& path)
{
    return TestEnv::systemRoot() + path;
}

// The proc files hold integers, so the value is truncated toward zero.
QByteArray number(double value)
{
    return QByteArray::number(qint64(value));
}

// A rate at collection `step`, swinging around `base`.
double rateAt(int step, double base, double swing, double period)
{
    // Two sines multiplied keep the rate within base ± swing without a short repeat. At step 0 the
    // first sine is 0, so the rate is exactly base.
    return base + swing * std::sin(step / period) * std::sin(step / (period * 2.7) + 1);
}

// The processor's cumulative ticks at collection `step`: the sum of its rates so far.
double wave(int step, double base, double swing, double period)
{
    // Recomputed from step 0 on every call, so the cost grows with step. Example: wave(0, 20, 15,
    // 6) is 20.
    double sum = 0;
    for (int i = 0; i <= step; ++i)
        sum += rateAt(i, base, swing, period);
    return sum;
}

void writeStat(int step)
{
    // The aggregate cpu line is fixed; only the per-processor lines below move.
    QByteArray text = "cpu  1 1 1 1 0 0 0 0 0 0\n";
    for (int cpu = 0; cpu < processors; ++cpu) {
        // At most 62 + 12 of every 100 ticks busy, so that idle time only grows.
        const double busy = wave(step, 20 + 3 * cpu, 15, 6 + cpu);
        const double system = wave(step, 8, 4, 9);
        // Each processor gets 100 ticks per step in total. At step 0, processor 0 has busy 20,
        // system 8 and idle 72.
        const double idle = 100.0 * (step + 1) - busy - system;
        text += "cpu" + QByteArray::number(cpu) + ' ' + number(busy) + " 0 " + number(system) + ' ' + number(idle)
            + " 0 0 0 0 0 0\n";
    }
    // Another line follows the cpu lines, as in a real /proc/stat.
    TestEnv::writeFile(sys(QStringLiteral("/proc/stat")), text + "intr 1\n");
}

// The network and disk counters moved on by `seconds` at the rates of collection `step`.
void writeCounters(int step, double seconds)
{
    // Rate times seconds is added to the running totals. When write() calls this with 0 seconds,
    // the files are written with the starting values unchanged.
    counters.received += rateAt(step, 1.6e6, 1.4e6, 7) * seconds;
    counters.sent += rateAt(step, 0.3e6, 0.25e6, 5) * seconds;
    counters.read += rateAt(step, 1.6e4, 1.5e4, 4) * seconds;
    counters.written += rateAt(step, 0.8e4, 0.7e4, 8) * seconds;
    TestEnv::writeFile(sys(QStringLiteral("/proc/net/dev")),
        "Inter-|   Receive |  Transmit\n face |bytes packets|bytes packets\n"
        "    lo: 5000 1 0 0 0 0 0 0 5000 1 0 0 0 0 0 0\n"
        "  eth0: "
            + number(counters.received) + " 1 0 0 0 0 0 0 " + number(counters.sent) + " 1 0 0 0 0 0 0\n");
    // Fields follow the diskstats layout: reads, reads merged, sectors read, read time, writes,
    // writes merged, sectors written, then zeros.
    TestEnv::writeFile(sys(QStringLiteral("/proc/diskstats")),
        "   8       0 sda 10 0 " + number(counters.read) + " 0 20 0 " + number(counters.written) + " 0 0 0 0\n");
}

void writeMemory(const Machine& machine, int step)
{
    // Anonymous memory swings around 7,000,000 kB by up to 1,500,000 kB. At step 0 it is 7,000,000
    // kB, which makes MemAvailable 16,000,000 − 7,000,000 − 1,200,000 = 7,800,000 kB.
    const qint64 anon = 7'000'000 + qint64(1'500'000 * std::sin(step / 20.0));
    TestEnv::writeFile(sys(QStringLiteral("/proc/meminfo")),
        "MemTotal:       16000000 kB\nMemFree:         2000000 kB\nMemAvailable:    "
            + QByteArray::number(16'000'000 - anon - 1'200'000)
            + " kB\nBuffers:          100000 kB\nCached:          3000000 kB\nSwapTotal:       4000000 kB\n"
              "SwapFree:        3000000 kB\nSReclaimable:     400000 kB\nSUnreclaim:       200000 kB\n"
              "AnonPages:       "
            + QByteArray::number(anon)
            + " kB\nKernelStack:       50000 kB\nPageTables:        50000 kB\nZswap:             300000 kB\n");
    TestEnv::writeFile(sys(QStringLiteral("/proc/vmstat")), "nr_free_pages 500000\npswpin 10\npswpout 20\n");
    // machine.pressure switches between nonzero averages and an idle pressure file.
    TestEnv::writeFile(sys(QStringLiteral("/proc/pressure/memory")),
        machine.pressure ? "some avg10=40.00 avg60=30.00 avg300=10.00 total=1\nfull avg10=12.00 avg60=9.00 "
                           "avg300=3.00 total=1\n"
                         : "some avg10=0.00 avg60=0.00 avg300=0.00 total=0\nfull avg10=0.00 avg60=0.00 "
                           "avg300=0.00 total=0\n");
}

void writeVolume()
{
    // A removable USB disk sdb with one partition, sdb1. The class/block link is relative, as in
    // sysfs. The by-label link points two folders up to sdb1 under dev.
    const QString disk = sys(QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/block/sdb"));
    TestEnv::writeFile(disk + QStringLiteral("/removable"), "1\n");
    TestEnv::writeFile(disk + QStringLiteral("/sdb1/partition"), "1\n");
    QDir().mkpath(sys(QStringLiteral("/sys/class/block")));
    QFile::link(QDir(sys(QStringLiteral("/sys/class/block"))).relativeFilePath(disk + QStringLiteral("/sdb1")),
        sys(QStringLiteral("/sys/class/block/sdb1")));
    QDir().mkpath(sys(QStringLiteral("/dev/disk/by-label")));
    QFile::link(QStringLiteral("../../sdb1"), sys(QStringLiteral("/dev/disk/by-label/BACKUP")));
}

// The SMC client of a machine, kept as long as an engine reads it.
std::shared_ptr<SMC> smcOf(const Machine& machine)
{
    // An empty machine.smc uses the process-wide SMC; the no-op deleter keeps the shared_ptr from
    // deleting it. An absolute path is used as the table, "none" gives an empty table, and any
    // other name is looked up in HALCYRA_SMC_TABLES.
    if (machine.smc.isEmpty())
        return std::shared_ptr<SMC>(&SMC::shared(), [](SMC*) {});
    QString table;
    if (machine.smc.startsWith(u'/'))
        table = machine.smc;
    else if (machine.smc != QLatin1String("none"))
        table = QStringLiteral(HALCYRA_SMC_TABLES "/") + machine.smc;
    return std::make_shared<SMC>(Platform::SMCSource { table, false });
}

} // namespace

// charging changes the battery's status and whether the USB-C source reports itself online.
void writeBattery(bool charging)
{
    TestEnv::writeFile(sys(QStringLiteral("/sys/class/power_supply/BAT0/uevent")),
        QByteArray("POWER_SUPPLY_NAME=BAT0\nPOWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_STATUS=")
            + (charging ? "Charging" : "Discharging")
            + "\nPOWER_SUPPLY_CYCLE_COUNT=123\nPOWER_SUPPLY_CHARGE_FULL_DESIGN=5000000\n"
              "POWER_SUPPLY_CHARGE_FULL=4350000\nPOWER_SUPPLY_CHARGE_NOW=2650000\nPOWER_SUPPLY_CURRENT_NOW=1500000\n"
              "POWER_SUPPLY_VOLTAGE_NOW=12000000\nPOWER_SUPPLY_TEMP=305\nPOWER_SUPPLY_HEALTH=Good\n");
    TestEnv::writeFile(sys(QStringLiteral("/sys/class/power_supply/ucsi-source-psy-USBC000:001/uevent")),
        QByteArray("POWER_SUPPLY_TYPE=USB\nPOWER_SUPPLY_ONLINE=") + (charging ? "1" : "0")
            + "\nPOWER_SUPPLY_VOLTAGE_MAX=20000000\nPOWER_SUPPLY_CURRENT_MAX=3250000\n");
}

// The list is replaced under the lock and copied out by the processes probe, so a probe never sees
// a half-set list.
void setProcesses(const QList<ProcInfo>& processes)
{
    const QMutexLocker locker(&listsLock);
    processList = processes;
}

void setDevices(const QList<BTDevice>& devices)
{
    const QMutexLocker locker(&listsLock);
    deviceList = devices;
}

// Everything under the system root is wiped first, so nothing from an earlier machine survives.
// The static files go in first, then the step and counters are reset, and advance(…, 0, 0) writes
// the step-0 moving files.
void write(const Machine& machine)
{
    TestEnv::freshFolder(TestEnv::systemRoot());
    TestEnv::writeFile(sys(QStringLiteral("/sys/devices/cpu_atom/cpus")), "6-9\n");
    TestEnv::writeFile(sys(QStringLiteral("/proc/loadavg")), "1.50 0.25 2.00 1/123 4567\n");
    TestEnv::writeFile(sys(QStringLiteral("/proc/net/route")),
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n");
    QDir().mkpath(sys(QStringLiteral("/sys/block/sda/device")));
    if (machine.gpu)
        TestEnv::writeFile(sys(QStringLiteral("/sys/class/drm/card0/device/gpu_busy_percent")), "12\n");
    QByteArray mounts = "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n";
    if (machine.volume) {
        writeVolume();
        const QString stick = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/media/BACKUP"));
        // The stick's mount point lies under the test root, not under the system root.
        mounts += "35 22 8:17 / " + stick.toUtf8() + " rw,nosuid shared:5 - vfat /dev/sdb1 rw\n";
    }
    TestEnv::writeFile(sys(QStringLiteral("/proc/self/mountinfo")), mounts);
    if (machine.battery)
        writeBattery(false);
    currentStep = 0;
    counters = {};
    advance(machine, 0, 0);
}

// Only the processor, network, disk and memory files move; the battery, volume and static files
// stay as write() left them.
void advance(const Machine& machine, int step, double seconds)
{
    writeStat(step);
    writeCounters(step, seconds);
    writeMemory(machine, step);
}

QDateTime& clock()
{
    // A static, fixed starting instant shared by the engine's clock and its probes. The reference
    // lets collect() move it forward by assignment.
    static QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-16T10:00:00Z"), Qt::ISODate);
    return now;
}

std::unique_ptr<Telemetry> engine(const Machine& machine)
{
    TelemetryOptions options;
    // The clock is read on each call, so the engine sees every step collect() makes.
    options.clock = [] { return clock(); };
    // A collection at a time already collected gives that collection's snapshot again: the
    // engine's own timer may tick between the test's steps, and its readings would otherwise
    // be taken from counters that have not moved.
    struct Last {
        QMutex lock;
        std::optional<CoreSnap> snap;
    };
    // Capturing smc in the core probe keeps the SMC alive as long as the collector that holds a
    // reference to it.
    const std::shared_ptr<SMC> smc = smcOf(machine);
    auto collector = std::make_shared<Collector>(*smc, [] { return clock(); });
    auto last = std::make_shared<Last>();
    options.probes.core = [smc, collector, last] {
        const QMutexLocker locker(&last->lock);
        const QDateTime now = clock();
        // A new fixture time takes a fresh reading stamped with that time. A repeated time returns
        // the stored snapshot under the lock.
        if (!last->snap || last->snap->date != now) {
            last->snap = collector->core();
            last->snap->date = now;
        }
        return *last->snap;
    };
    options.probes.processes = [] {
        const QMutexLocker locker(&listsLock);
        return processList;
    };
    options.probes.ping = [] {
        // t is seconds within the hour. The ping swings 18 ± 6 ms and jumps by 40 whenever int(t)
        // is a multiple of 54; at t = 0 it is 18 + 0 + 40 = 58.
        const double t = double(clock().toSecsSinceEpoch() % 3600);
        return std::optional<double>(18 + 6 * std::sin(t / 90) + (int(t) % 54 == 0 ? 40 : 0));
    };
    options.probes.powerProfile = [] { return Collector::PowerProfile(); };
    options.probes.bluetooth = [](QObject* context, Collector::Answer<QList<BTDevice>> answer) {
        const QMutexLocker locker(&listsLock);
        // The list is copied under the lock when the probe is called. The answer is delivered
        // through a zero-delay timer on context, so it comes from the event loop after the call
        // returns.
        QTimer::singleShot(0, context, [answer, devices = deviceList] { answer(devices); });
    };
    // Only machines without systemDiskHealth get this fixed answer; otherwise the engine keeps its
    // default SMART probe.
    if (!machine.systemDiskHealth)
        options.probes.smart = [](QObject* context, Collector::Answer<Collector::Smart> answer) {
            QTimer::singleShot(0, context, [answer] {
                answer({ QStringLiteral("Verified"), QStringLiteral("Samsung SSD 980 PRO 1TB") });
            });
        };
    const bool wifi = machine.wifi;
    options.probes.wifi = [wifi](QObject* context, Collector::Answer<WiFiDetail> answer) {
        WiFiDetail detail;
        // Without wifi the answer is a default-constructed WiFiDetail.
        if (wifi)
            detail = { QStringLiteral("Casa <5G> & Co"), -61, -92, 866.7, 149 };
        QTimer::singleShot(0, context, [answer, detail] { answer(detail); });
    };
    options.probes.publicIP = [](QObject* context, Collector::Answer<std::optional<QString>> answer) {
        QTimer::singleShot(0, context, [answer] { answer(QStringLiteral("203.0.113.7")); });
    };
    return std::make_unique<Telemetry>(options);
}

// Clients are released until none remain even when the wait timed out. The result only says
// whether the engine became ready with nothing in flight within timeoutMs.
bool freeze(Telemetry& tel, int timeoutMs)
{
    const bool settled = QTest::qWaitFor([&tel] { return tel.ready() && !tel.inFlight(); }, timeoutMs);
    while (tel.clients() > 0)
        tel.release(true);
    return settled;
}

// Each step moves the clock, rewrites the files for the next step and waits for an earlier
// collection to finish. The spy exists before tick(), so a snapshot emitted during the call is
// still counted. Any 5 s timeout returns false at once, and the remaining steps are not taken.
bool collect(Telemetry& tel, const Machine& machine, int count, double seconds)
{
    for (int i = 0; i < count; ++i) {
        clock() = clock().addMSecs(qint64(seconds * 1000));
        advance(machine, ++currentStep, seconds);
        if (tel.inFlight() && !QTest::qWaitFor([&tel] { return !tel.inFlight(); }, 5000))
            return false;
        QSignalSpy published(&tel, &Telemetry::snapChanged);
        tel.tick();
        if (!published.wait(5000))
            return false;
        // The slow probes' answers come in after the snapshot, within the same collection.
        if (tel.inFlight() && !QTest::qWaitFor([&tel] { return !tel.inFlight(); }, 5000))
            return false;
    }
    return true;
}

// The job content is the systemd unit on Linux and the job file elsewhere. The program bytes are
// written at the installed program path.
void installFanDaemon(const QByteArray& program)
{
    const Platform::Host host = Platform::currentHost();
    const FanCommands::Installation installed = FanCommands::installation(host);
    const QString job = host == Platform::Host::Linux ? FanCommands::unitFile() : FanCommands::jobFile();
    TestEnv::writeFile(Platform::systemPath(installed.job), job.toUtf8());
    TestEnv::writeFile(Platform::systemPath(installed.program), program);
}

// Both installed files are removed; a file that is already gone is simply skipped.
void removeFanDaemon()
{
    const FanCommands::Installation installed = FanCommands::installation(Platform::currentHost());
    QFile::remove(Platform::systemPath(installed.job));
    QFile::remove(Platform::systemPath(installed.program));
}

// The job file is staged in the temporary folder under the job's name. The Linux line also
// receives the status and shared folders.
QString fanInstallLine(const QString& bundled)
{
    const Platform::Host host = Platform::currentHost();
    const FanCommands::Installation installed = FanCommands::installation(host);
    const QString jobFile = Platform::temporaryPath() + u'/' + installed.jobName;
    const QString program = Platform::systemPath(installed.program);
    const QString job = Platform::systemPath(installed.job);
    if (host == Platform::Host::Linux)
        return FanCommands::linuxInstallLine(bundled, jobFile, program, job,
            Platform::systemPath(FanCommands::statusFolder), Platform::systemPath(FanCommands::sharedFolder));
    return FanCommands::installLine(bundled, jobFile, program, job);
}

// The status file's path is passed along with the job and the program.
QString fanUninstallLine()
{
    const Platform::Host host = Platform::currentHost();
    const FanCommands::Installation installed = FanCommands::installation(host);
    const QString program = Platform::systemPath(installed.program);
    const QString job = Platform::systemPath(installed.job);
    const QString status = Platform::systemPath(FanControl::statusPath);
    return host == Platform::Host::Linux ? FanCommands::linuxUninstallLine(job, program, status)
                                         : FanCommands::uninstallLine(job, program, status);
}

} // namespace MonFixture
