// The collector's fast readings: fixture /proc and /sys trees under the test's system root,
// and the pure rules they go through (processor loads, battery tables, addresses).
#include "tests/support/TestEnv.h"

#include "platform/BatteryRegistry.h"
#include "platform/DiskActivity.h"
#include "platform/MemoryStats.h"
#include "platform/ProcessorKinds.h"
#include "platform/linux/KernelText.h"
#include "platform/linux/NetText.h"
#include "telemetry/Collector.h"
#include "telemetry/CounterRate.h"

#include <QDir>

#include <cmath>
#include <limits>

namespace {

// Prefixes a kernel path with the test's system root, so fixtures land there and the collector
// reads them from there.
QString sys(const QString& path)
{
    return TestEnv::systemRoot() + path;
}

// Four processors; each line user nice system idle.
void writeStat(const QList<std::array<quint64, 4>>& processors)
{
    // Processor i becomes the line "cpu<i>", with the four given fields followed by six zero
    // fields. An "intr" line after the processor lines ends the file, as in the kernel's own file.
    QByteArray text = "cpu  1 1 1 1 0 0 0 0 0 0\n";
    for (qsizetype i = 0; i < processors.size(); ++i) {
        const auto& p = processors.at(i);
        text += "cpu" + QByteArray::number(i) + ' ' + QByteArray::number(p[0]) + ' ' + QByteArray::number(p[1]) + ' '
            + QByteArray::number(p[2]) + ' ' + QByteArray::number(p[3]) + " 0 0 0 0 0 0\n";
    }
    TestEnv::writeFile(sys(QStringLiteral("/proc/stat")), text + "intr 1\n");
}

// The loopback line carries 5000 bytes each way, yet the first snapshot's totals equal eth0's
// alone, so lo is left out of the sums.
void writeNetDev(quint64 received, quint64 sent)
{
    TestEnv::writeFile(sys(QStringLiteral("/proc/net/dev")),
        "Inter-|   Receive |  Transmit\n face |bytes packets|bytes packets\n"
        "    lo: 5000 1 0 0 0 0 0 0 5000 1 0 0 0 0 0 0\n"
        "  eth0: "
            + QByteArray::number(received) + " 1 0 0 0 0 0 0 " + QByteArray::number(sent) + " 1 0 0 0 0 0 0\n");
}

// In /proc/diskstats the third number after the name is sectors read and the seventh is sectors
// written, and the arguments fill those fields.
void writeDiskStats(quint64 sectorsRead, quint64 sectorsWritten)
{
    const QByteArray r = QByteArray::number(sectorsRead);
    const QByteArray w = QByteArray::number(sectorsWritten);
    // The whole disk counts; its partition, a loop device and a mapped device would count twice.
    TestEnv::writeFile(sys(QStringLiteral("/proc/diskstats")),
        "   8       0 sda 10 0 " + r + " 0 20 0 " + w
            + " 0 0 0 0\n"
              "   8       1 sda1 10 0 "
            + r + " 0 20 0 " + w
            + " 0 0 0 0\n"
              "   7       0 loop0 10 0 999 0 20 0 999 0 0 0 0\n"
              " 253       0 dm-0 10 0 "
            + r + " 0 20 0 " + w + " 0 0 0 0\n");
    // Only sda gets a device folder. loop0 and dm-0 get bare /sys/block entries, and sda1 gets
    // none.
    QDir().mkpath(sys(QStringLiteral("/sys/block/sda/device")));
    QDir().mkpath(sys(QStringLiteral("/sys/block/loop0")));
    QDir().mkpath(sys(QStringLiteral("/sys/block/dm-0")));
}

// With these figures the collector reports wired as SUnreclaim + KernelStack + PageTables =
// 300,000 kB, cached as Cached + SReclaimable + Buffers = 3,500,000 kB, and app as used − wired −
// compressed = 5,600,000 kB.
void writeMemory(quint64 swapIns, quint64 swapOuts)
{
    TestEnv::writeFile(sys(QStringLiteral("/proc/meminfo")),
        "MemTotal:       16000000 kB\nMemFree:         2000000 kB\nMemAvailable:    10000000 kB\n"
        "Buffers:          100000 kB\nCached:          3000000 kB\nSwapTotal:       4000000 kB\n"
        "SwapFree:        3000000 kB\nSReclaimable:     400000 kB\nSUnreclaim:       200000 kB\n"
        "KernelStack:       50000 kB\nPageTables:        50000 kB\nZswap:             100000 kB\n");
    // The swap-in and swap-out counters pswpin and pswpout feed the pageIns and pageOuts rates.
    TestEnv::writeFile(sys(QStringLiteral("/proc/vmstat")),
        "nr_free_pages 500000\npswpin " + QByteArray::number(swapIns) + "\npswpout " + QByteArray::number(swapOuts)
            + "\n");
}

// Writes the uevent file for one power supply, the only file the battery tests give a supply.
void writeSupply(const QString& name, const QByteArray& uevent)
{
    TestEnv::writeFile(sys(QStringLiteral("/sys/class/power_supply/") + name + QStringLiteral("/uevent")), uevent);
}

// A whole machine: four processors, memory, one wired adapter with its default route, a disk.
void writeMachine()
{
    // Each processor gets 100 user, 0 nice, 50 system and 850 idle ticks.
    writeStat({ { 100, 0, 50, 850 }, { 100, 0, 50, 850 }, { 100, 0, 50, 850 }, { 100, 0, 50, 850 } });
    writeNetDev(1'000'000, 500'000);
    writeDiskStats(2'000, 1'000);
    writeMemory(10, 20);
    TestEnv::writeFile(sys(QStringLiteral("/proc/loadavg")), "1.50 0.25 2.00 1/123 4567\n");
    // The first route is the default one: it is up with a gateway (flags 0003), and its gateway
    // reads as 192.168.1.1. The second is a local network route and must not be taken as the
    // default.
    TestEnv::writeFile(sys(QStringLiteral("/proc/net/route")),
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n");
}

using Registry = QHash<QString, qint64>;

// A baseline internal battery: 80 of 100 gives level 80, and 120 minutes to empty gives
// minutesLeft 120 in every expected BatteryDetail below.
Platform::PowerSource internalBattery()
{
    Platform::PowerSource source;
    source.type = QStringLiteral("InternalBattery");
    source.currentCapacity = 80;
    source.maxCapacity = 100;
    source.isCharging = false;
    source.powerSourceState = QStringLiteral("Battery Power");
    source.timeToEmpty = 120;
    return source;
}

} // namespace

// Tests the collector against fixture kernel trees written under the system root, and tests its
// pure rules with fixed inputs.
class CollectorTest : public QObject {
    Q_OBJECT

private slots:
    // Each test starts from an empty system root, so one test's fixture files cannot reach the
    // next.
    void init() { TestEnv::freshFolder(TestEnv::systemRoot()); }

    // A single reading has no earlier counters to compare with, so every rate and every core load
    // is 0. Levels such as the load average, the totals and the route are read directly.
    void firstSnapshotHasZeroRates()
    {
        writeMachine();
        Collector collector;
        const CoreSnap snap = collector.core();
        QCOMPARE(snap.cores, QList<double>(4, 0.0));
        QCOMPARE(snap.cpu, 0.0);
        QCOMPARE(snap.user, 0.0);
        QCOMPARE(snap.down, 0.0);
        QCOMPARE(snap.up, 0.0);
        QCOMPARE(snap.read, 0.0);
        QCOMPARE(snap.write, 0.0);
        QCOMPARE(snap.mem.pageIns, 0.0);
        QCOMPARE(snap.load, (QList<double> { 1.5, 0.25, 2.0 }));
        QCOMPARE(snap.net.iface, QStringLiteral("eth0"));
        QCOMPARE(snap.net.router, QStringLiteral("192.168.1.1"));
        QCOMPARE(snap.net.totalIn, 1'000'000u);
        QCOMPARE(snap.net.totalOut, 500'000u);
        // No SMC here: no sensors, fans or power, every other field filled.
        QVERIFY(snap.sensors.isEmpty() && snap.fans.isEmpty() && !snap.power);
        QVERIFY(snap.disk.total > 0);
        QVERIFY(!snap.battery);
        QVERIFY(!snap.gpu);
    }

    void memoryFromTheKernelsFigures()
    {
        writeMachine();
        TestEnv::writeFile(sys(QStringLiteral("/proc/pressure/memory")),
            "some avg10=20.00 avg60=5.00 avg300=1.00 total=100\nfull avg10=2.00 avg60=0.00 avg300=0.00 total=9\n");
        Collector collector;
        const MemDetail mem = collector.core().mem;
        const quint64 k = 1024;
        // The kernel's figures are in kB, so each expected figure is multiplied by 1024.
        QCOMPARE(mem.total, 16'000'000 * k);
        QCOMPARE(mem.wired, 300'000 * k);
        QCOMPARE(mem.compressed, 100'000 * k);
        // Used is what free(1) calls used: total less available.
        QCOMPARE(mem.used(), 6'000'000 * k);
        QCOMPARE(mem.app, 5'600'000 * k);
        QCOMPARE(mem.cached, 3'500'000 * k);
        QCOMPARE(mem.free, 2'000'000 * k);
        QCOMPARE(mem.swapTotal, 4'000'000 * k);
        QCOMPARE(mem.swapUsed, 1'000'000 * k);
        QCOMPARE(mem.pressure, 0.38); // 62 % still available
        // The "some" avg10 of 20 reaches 15 while the "full" avg10 of 2 stays under 10, which
        // gives level 2.
        QCOMPARE(mem.pressureLevel, 2);
    }

    // The level comes from the avg10 figures: "some" at 15 or more gives 2, and "full" at 10 or
    // more gives 4, even when "some" is also high. A missing or unreadable file yields no level.
    void pressureLevels_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("level");
        QTest::newRow("no stall file") << QByteArray() << qint64(1);
        QTest::newRow("calm") << QByteArray(
            "some avg10=3.10 avg60=0 avg300=0 total=1\nfull avg10=0.00 avg60=0 avg300=0 total=0\n")
                              << qint64(1);
        QTest::newRow("some at 15") << QByteArray(
            "some avg10=15.00 avg60=0 avg300=0 total=1\nfull avg10=0.00 avg60=0 avg300=0 total=0\n")
                                    << qint64(2);
        QTest::newRow("full at 10") << QByteArray(
            "some avg10=40.00 avg60=0 avg300=0 total=1\nfull avg10=10.00 avg60=0 avg300=0 total=0\n")
                                    << qint64(4);
        QTest::newRow("garbage") << QByteArray("some avg10=lots\n") << qint64(1);
    }
    void pressureLevels()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, level);
        writeMemory(0, 0);
        if (!text.isEmpty())
            TestEnv::writeFile(sys(QStringLiteral("/proc/pressure/memory")), text);
        // A missing level is read here as 1, so the rows without a usable file expect 1.
        QCOMPARE(Platform::memoryStats().pressureLevel.value_or(1), level);
    }

    // init left the root empty, so there are no memory files at all. The collector then returns an
    // all-default MemDetail with pressure level 1.
    void withoutMemoryFiguresEverythingIsZero()
    {
        Collector collector;
        const MemDetail mem = collector.core().mem;
        QCOMPARE(mem, MemDetail());
        QCOMPARE(mem.pressureLevel, 1);
    }

    // Calls closer than half a second apart divide by half a second; counters that go back give 0.
    void ratesOverAtLeastHalfASecond()
    {
        writeMachine();
        Collector collector;
        (void)collector.core();
        writeNetDev(1'000'000 + 1'000, 500'000 + 500);
        writeDiskStats(2'000 + 10, 1'000 + 20);
        writeMemory(10 + 5, 20 + 1);
        // The two calls come back to back, so the half-second floor applies. 1000 bytes over 0.5 s
        // is 2000 per second, and 10 sectors of 512 bytes over 0.5 s is 10,240.
        CoreSnap snap = collector.core();
        QCOMPARE(snap.down, 2'000.0);
        QCOMPARE(snap.up, 1'000.0);
        QCOMPARE(snap.read, 10 * 512 / 0.5);
        QCOMPARE(snap.write, 20 * 512 / 0.5);
        QCOMPARE(snap.mem.pageIns, 10.0);
        QCOMPARE(snap.mem.pageOuts, 2.0);

        // An adapter went away: the sum drops, the rate is 0, and the next call measures from there.
        writeNetDev(100, 50);
        snap = collector.core();
        QCOMPARE(snap.down, 0.0);
        QCOMPARE(snap.up, 0.0);
        QCOMPARE(snap.net.totalIn, 100u);
        // Going from 100 to 600 is 500 bytes over 0.5 s, which is 1000, so the dropped reading of
        // 100 became the new baseline.
        writeNetDev(600, 50);
        QCOMPARE(collector.core().down, 1'000.0);
    }

    // The rate is (current − previous) divided by the seconds, with any span under 0.5, negative
    // or NaN counted as 0.5. For example, 100 / 0.5 = 200.
    void rateRule_data()
    {
        QTest::addColumn<quint64>("current");
        QTest::addColumn<quint64>("previous");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("rate");
        QTest::newRow("two seconds") << quint64(3000) << quint64(1000) << 2.0 << 1000.0;
        QTest::newRow("0.1 s counts as 0.5") << quint64(1100) << quint64(1000) << 0.1 << 200.0;
        QTest::newRow("clock went back") << quint64(1100) << quint64(1000) << -3.0 << 200.0;
        QTest::newRow("not a number") << quint64(1100) << quint64(1000) << std::nan("") << 200.0;
        QTest::newRow("counter went back") << quint64(10) << quint64(1000) << 2.0 << 0.0;
    }
    void rateRule()
    {
        QFETCH(quint64, current);
        QFETCH(quint64, previous);
        QFETCH(double, seconds);
        QFETCH(double, rate);
        QCOMPARE(CounterRate::perSecond(current, previous, seconds), rate);
    }

    // The load per core is the non-idle share of the tick deltas, and the user share counts nice
    // ticks as user. In "half busy", 30 + 10 + 10 of 100 ticks is 0.5, user is (30 + 10) / 100 =
    // 0.4, and system is 0.1.
    void processorLoads_data()
    {
        using Ticks = QList<QList<quint32>>;
        QTest::addColumn<Ticks>("before");
        QTest::addColumn<Ticks>("after");
        QTest::addColumn<QList<double>>("cores");
        QTest::addColumn<double>("user");
        QTest::addColumn<double>("system");
        // user, system, idle, nice
        QTest::newRow("unchanged") << Ticks { { 5, 5, 5, 5 } } << Ticks { { 5, 5, 5, 5 } } << QList<double> { 0 } << 0.0
                                   << 0.0;
        QTest::newRow("idle alone") << Ticks { { 5, 5, 5, 5 } } << Ticks { { 5, 5, 105, 5 } } << QList<double> { 0 }
                                    << 0.0 << 0.0;
        QTest::newRow("half busy") << Ticks { { 0, 0, 0, 0 } } << Ticks { { 30, 10, 50, 10 } } << QList<double> { 0.5 }
                                   << 0.4 << 0.1;
        // User and system are shares of the ticks on all processors together: 100 user ticks out
        // of 200 gives 0.5.
        QTest::newRow("two processors") << Ticks { { 0, 0, 0, 0 }, { 0, 0, 0, 0 } }
                                        << Ticks { { 100, 0, 0, 0 }, { 0, 0, 100, 0 } } << QList<double> { 1, 0 } << 0.5
                                        << 0.0;
        // A 32-bit counter that wrapped still gives the ticks since the last reading.
        QTest::newRow("wrapped") << Ticks { { 0xffff'fff0u, 0, 0, 0 } } << Ticks { { 0x10, 0, 0x20, 0 } }
                                 << QList<double> { 0.5 } << 0.5 << 0.0;
        // When the number of processors changes between readings, every core of the new reading
        // reports 0.
        QTest::newRow("processor count changed")
            << Ticks { { 0, 0, 0, 0 } } << Ticks { { 50, 0, 50, 0 }, { 50, 0, 50, 0 } } << QList<double> { 0, 0 } << 0.0
            << 0.0;
    }
    void processorLoads()
    {
        using Ticks = QList<QList<quint32>>;
        QFETCH(Ticks, before);
        QFETCH(Ticks, after);
        QFETCH(QList<double>, cores);
        QFETCH(double, user);
        QFETCH(double, system);
        CoreSnap snap;
        Collector::loadsFrom(before, after, snap);
        QCOMPARE(snap.cores, cores);
        QCOMPARE(snap.user, user);
        QCOMPARE(snap.system, system);
        // The overall load is user plus system, capped at 1.
        QCOMPARE(snap.cpu, std::min(user + system, 1.0));
    }

    // A hybrid part numbers its performance threads first; the cores list the efficiency
    // ones first, each kind in the system's order.
    void efficiencyCoresFirst()
    {
        TestEnv::writeFile(sys(QStringLiteral("/sys/devices/cpu_atom/cpus")), "2-3\n");
        writeStat({ { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } });
        Collector collector;
        (void)collector.core();
        writeStat({ { 10, 0, 0, 90 }, { 20, 0, 0, 80 }, { 30, 0, 0, 70 }, { 40, 0, 0, 60 } });
        // The loads are 0.1 to 0.4 by processor number. Processors 2 and 3 are in cpu_atom, so 0.3
        // and 0.4 come first, then 0.1 and 0.2.
        QCOMPARE(collector.core().cores, (QList<double> { 0.3, 0.4, 0.1, 0.2 }));
    }

    // A cpu_atom list names the efficiency processors directly. Without one, the processors whose
    // cpu_capacity is lowest count as efficiency, but only when the capacities differ. With three
    // sizes, only the smallest counts.
    void efficiencyProcessorKinds_data()
    {
        QTest::addColumn<QByteArray>("atoms");
        QTest::addColumn<QList<qint64>>("capacities");
        QTest::addColumn<QList<int>>("efficient");
        QTest::newRow("all alike") << QByteArray() << QList<qint64> { 1024, 1024 } << QList<int> {};
        QTest::newRow("intel hybrid") << QByteArray("4-5,7\n") << QList<qint64> {} << QList<int> { 4, 5, 7 };
        QTest::newRow("arm big.little") << QByteArray() << QList<qint64> { 446, 446, 1024, 1024 }
                                        << QList<int> { 0, 1 };
        QTest::newRow("three kinds") << QByteArray() << QList<qint64> { 300, 800, 1024 } << QList<int> { 0 };
        QTest::newRow("nothing told") << QByteArray() << QList<qint64> {} << QList<int> {};
    }
    void efficiencyProcessorKinds()
    {
        QFETCH(QByteArray, atoms);
        QFETCH(QList<qint64>, capacities);
        QFETCH(QList<int>, efficient);
        if (!atoms.isEmpty())
            TestEnv::writeFile(sys(QStringLiteral("/sys/devices/cpu_atom/cpus")), atoms);
        for (qsizetype i = 0; i < capacities.size(); ++i)
            TestEnv::writeFile(sys(QStringLiteral("/sys/devices/system/cpu/cpu%1/cpu_capacity").arg(i)),
                QByteArray::number(capacities.at(i)));
        QDir().mkpath(sys(QStringLiteral("/sys/devices/system/cpu/cpufreq")));
        const QSet<int> found = Platform::efficiencyProcessors();
        QCOMPARE(found, QSet<int>(efficient.cbegin(), efficient.cend()));
    }

    void wholeDisksOnly()
    {
        // Only sda counts, at 512 bytes per sector, so the partition, loop and mapped lines add
        // nothing.
        writeDiskStats(100, 300);
        const Platform::DiskBytes bytes = Platform::diskBytes();
        QCOMPARE(bytes.read, 100u * 512);
        QCOMPARE(bytes.written, 300u * 512);
    }

    void graphicsBusy()
    {
        // With no busy-percent file, there is no reading.
        QVERIFY(!Collector::gpuUsage());
        TestEnv::writeFile(sys(QStringLiteral("/sys/class/drm/card0/device/gpu_busy_percent")), "37\n");
        TestEnv::writeFile(sys(QStringLiteral("/sys/class/drm/card1/device/gpu_busy_percent")), "12\n");
        TestEnv::writeFile(sys(QStringLiteral("/sys/class/drm/card0-HDMI-A-1/device/gpu_busy_percent")), "99\n");
        // Connector entries such as card0-HDMI-A-1 are skipped, since their 99 is ignored. Of 37
        // and 12, the larger gives 0.37.
        QCOMPARE(Collector::gpuUsage(), 0.37);
        TestEnv::writeFile(sys(QStringLiteral("/sys/class/drm/card1/device/gpu_busy_percent")), "250\n");
        // A percent above 100 is capped, so 250 gives a load of 1.0.
        QCOMPARE(Collector::gpuUsage(), 1.0);
    }

    void defaultRoute_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("iface");
        QTest::addColumn<QString>("router");
        const QByteArray head = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
        QTest::newRow("none") << head << QString() << QString();
        // wlan0's gateway field starts with a space and still reads as 10.0.1.254. Its metric of
        // 100 beats eth0's 600.
        QTest::newRow("lowest metric wins") << head
                + "eth0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                  "wlan0\t00000000\t FE01000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                                            << QStringLiteral("wlan0") << QStringLiteral("10.0.1.254");
        QTest::newRow("down route skipped") << head + "eth0\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n"
                                            << QString() << QString();
        QTest::newRow("no gateway") << head + "tun0\t00000000\t00000000\t0001\t0\t0\t50\t00000000\t0\t0\t0\n"
                                    << QStringLiteral("tun0") << QString();
    }
    void defaultRoute()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, iface);
        QFETCH(QString, router);
        const auto route = Platform::NetText::parseDefaultRoute(table);
        QCOMPARE(route ? route->iface : QString(), iface);
        QCOMPARE(route ? route->gateway.value_or(QString()) : QString(), router);
    }

    // The primary interface gives the local addresses: its first IPv4 (.20, not .21) and its first
    // IPv6 that is not link-local, with the "%eth0" zone removed.
    void localAddresses()
    {
        using Address = Platform::InterfaceAddress;
        const QList<Address> addresses {
            { QStringLiteral("lo"), false, QStringLiteral("127.0.0.1") },
            { QStringLiteral("wg0"), false, QStringLiteral("10.8.0.2") },
            { QStringLiteral("utun3"), true, QStringLiteral("fd00::2") }, // IPv6 only: not a VPN
            { QStringLiteral("eth0"), true, QStringLiteral("FE80::1%eth0") },
            { QStringLiteral("eth0"), false, QStringLiteral("192.168.1.20") },
            { QStringLiteral("eth0"), true, QStringLiteral("2001:db8::20%eth0") },
            { QStringLiteral("eth0"), false, QStringLiteral("192.168.1.21") },
            { QStringLiteral("tun1"), false, QStringLiteral("10.9.0.2") },
        };
        NetDetail net = Collector::netDetailFrom({ QStringLiteral("eth0"), QStringLiteral("192.168.1.1") }, addresses);
        QCOMPARE(net.localV4, QStringLiteral("192.168.1.20"));
        QCOMPARE(net.localV6, QStringLiteral("2001:db8::20"));
        QCOMPARE(net.vpn, QStringLiteral("tun1")); // the last tunnel in list order
        QCOMPARE(net.router, QStringLiteral("192.168.1.1"));

        // Without a primary interface no address is the machine's.
        net = Collector::netDetailFrom({}, addresses);
        QVERIFY(!net.iface && !net.localV4 && !net.localV6);
        QCOMPARE(net.vpn, QStringLiteral("tun1"));
        // Without the address list, what the route gave.
        net = Collector::netDetailFrom({ QStringLiteral("eth0"), std::nullopt }, std::nullopt);
        QCOMPARE(net.iface, QStringLiteral("eth0"));
        QVERIFY(!net.localV4 && !net.vpn);
    }

    // Each row passes one power source and one registry table, with no adapter wattage, and
    // expects the resulting battery detail.
    void battery_data()
    {
        QTest::addColumn<Platform::PowerSource>("source");
        QTest::addColumn<Registry>("registry");
        QTest::addColumn<BatteryDetail>("expected");
        const Platform::PowerSource plain = internalBattery();
        BatteryDetail base;
        base.level = 80;
        base.minutesLeft = 120;

        Platform::PowerSource zeroMax = plain;
        zeroMax.currentCapacity = 50;
        zeroMax.maxCapacity = 0;
        BatteryDetail level5000 = base;
        level5000.level = 5000;
        // Level is current × 100 / max with max raised to 1: 50 × 100 / 1 = 5000.
        QTest::newRow("max capacity 0 raised to 1") << zeroMax << Registry {} << level5000;

        // Design capacity 5000 is always kept. The raw maximum is kept only between 5000 / 4 =
        // 1250 and 5000 × 2 = 10000, both ends included, so 1249 and 10001 are dropped.
        auto withCaps = [&](qint64 raw, bool kept) {
            BatteryDetail d = base;
            d.designCap = 5000;
            if (kept)
                d.maxCap = raw;
            return d;
        };
        const Registry design { { QStringLiteral("DesignCapacity"), 5000 } };
        for (const auto& [raw, kept] :
            { std::pair { 10001, false }, { 1249, false }, { 10000, true }, { 1250, true } }) {
            Registry r = design;
            r.insert(QStringLiteral("AppleRawMaxCapacity"), raw);
            QTest::addRow("raw capacity %lld", qint64(raw)) << plain << r << withCaps(raw, kept);
        }
        BatteryDetail uncheckedRaw = base;
        uncheckedRaw.maxCap = 99999;
        // With no design capacity to check against, NominalChargeCapacity serves as the raw
        // maximum and is kept unchecked.
        QTest::newRow("raw without design")
            << plain << Registry { { QStringLiteral("NominalChargeCapacity"), 99999 } } << uncheckedRaw;

        BatteryDetail warm = base;
        warm.temperature = 30.5;
        // Temperature is in hundredths of a degree: 3050 becomes 30.5. 9500, or 95 degrees, is
        // dropped.
        QTest::newRow("temperature 3050") << plain << Registry { { QStringLiteral("Temperature"), 3050 } } << warm;
        QTest::newRow("temperature 9500 dropped")
            << plain << Registry { { QStringLiteral("Temperature"), 9500 } } << base;
        QTest::newRow("temperature 0 falls through")
            << plain
            << Registry { { QStringLiteral("Temperature"), 0 }, { QStringLiteral("VirtualTemperature"), 3050 } }
            << warm;

        BatteryDetail draw = base;
        draw.amperage = -1500;
        draw.voltage = 12000;
        // The quint64 maximum less 1499, read as a signed 64-bit number, is −1500, so a negative
        // current survives its unsigned form.
        QTest::newRow("amperage wrapped in 64 bits")
            << plain
            << Registry { { QStringLiteral("InstantAmperage"), qint64(std::numeric_limits<quint64>::max() - 1499) },
                   { QStringLiteral("Voltage"), 12000 } }
            << draw;
        // Both current keys at 0 leave amperage absent.
        QTest::newRow("amperage 0 and 0")
            << plain << Registry { { QStringLiteral("InstantAmperage"), 0 }, { QStringLiteral("Amperage"), 0 } }
            << base;
        BatteryDetail counted = base;
        counted.cycles = 321;
        // A DesignCapacity of 0 counts as absent, so designCap stays unset while cycles is filled
        // in.
        QTest::newRow("cycles; 0 counts as absent")
            << plain << Registry { { QStringLiteral("CycleCount"), 321 }, { QStringLiteral("DesignCapacity"), 0 } }
            << counted;

        // Minutes to empty are kept only when they are not negative and are below 6000: 5999
        // stays, while −1, 6000 and 65535 are dropped.
        for (const auto& [minutes, kept] :
            { std::pair { 65535, false }, { -1, false }, { 5999, true }, { 6000, false } }) {
            Platform::PowerSource s = plain;
            s.timeToEmpty = minutes;
            BatteryDetail d = base;
            d.minutesLeft = kept ? std::optional<qint64>(minutes) : std::nullopt;
            QTest::addRow("time to empty %d", minutes) << s << Registry {} << d;
        }
        // While charging, minutesLeft takes the time to full. "AC Power" sets plugged, and
        // batteryHealth becomes the condition.
        Platform::PowerSource charging = plain;
        charging.isCharging = true;
        charging.powerSourceState = QStringLiteral("AC Power");
        charging.timeToFullCharge = 45;
        charging.batteryHealth = QStringLiteral("Good");
        BatteryDetail filling = base;
        filling.charging = true;
        filling.plugged = true;
        filling.minutesLeft = 45;
        filling.condition = QStringLiteral("Good");
        QTest::newRow("charging: time to full") << charging << Registry {} << filling;
    }
    void battery()
    {
        QFETCH(Platform::PowerSource, source);
        QFETCH(Registry, registry);
        QFETCH(BatteryDetail, expected);
        QCOMPARE(Collector::batteryFrom({ source }, registry, std::nullopt), expected);
    }

    // Only an internal battery counts: no sources, or a UPS alone, give nothing. In a mixed list,
    // the internal one is found after the UPS.
    void batteryAbsentOrBare()
    {
        Platform::PowerSource ups = internalBattery();
        ups.type = QStringLiteral("UPS");
        QVERIFY(!Collector::batteryFrom({}, Registry {}, 65));
        QVERIFY(!Collector::batteryFrom({ ups }, Registry {}, 65));
        // A battery whose registry entry is missing: the detailed fields stay absent.
        const auto bare = Collector::batteryFrom({ ups, internalBattery() }, std::nullopt, 65);
        QVERIFY(bare);
        QCOMPARE(bare->level, 80);
        QCOMPARE(bare->adapterWatts, 65);
        QVERIFY(!bare->cycles && !bare->designCap && !bare->maxCap && !bare->temperature && !bare->voltage
            && !bare->amperage);
    }

    // The kernel's units (µAh, µV, µA, tenths of a degree) become the registry's; a mouse's
    // battery is never the machine's.
    void batteryFromTheKernel()
    {
        // This supply's scope is Device, so it never becomes the machine's battery. It does appear
        // below among device batteries, by model name.
        writeSupply(QStringLiteral("hidpp_battery_0"),
            "POWER_SUPPLY_NAME=hidpp_battery_0\nPOWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_SCOPE=Device\n"
            "POWER_SUPPLY_CAPACITY=40\nPOWER_SUPPLY_MODEL_NAME=MX Master 3\nPOWER_SUPPLY_STATUS=Discharging\n");
        QVERIFY(!Collector::battery());
        QVERIFY(!Collector::powerProfile().health);

        writeSupply(QStringLiteral("BAT0"),
            "POWER_SUPPLY_NAME=BAT0\nPOWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_STATUS=Discharging\n"
            "POWER_SUPPLY_CYCLE_COUNT=123\nPOWER_SUPPLY_CHARGE_FULL_DESIGN=5000000\nPOWER_SUPPLY_CHARGE_FULL=4350000\n"
            "POWER_SUPPLY_CHARGE_NOW=2175000\nPOWER_SUPPLY_CURRENT_NOW=1500000\nPOWER_SUPPLY_VOLTAGE_NOW=12000000\n"
            "POWER_SUPPLY_TEMP=305\nPOWER_SUPPLY_HEALTH=Good\n");
        writeSupply(QStringLiteral("ucsi-source-psy-USBC000:001"),
            "POWER_SUPPLY_TYPE=USB\nPOWER_SUPPLY_ONLINE=0\nPOWER_SUPPLY_VOLTAGE_MAX=20000000\n"
            "POWER_SUPPLY_CURRENT_MAX=3250000\n");
        const auto battery = Collector::battery();
        QVERIFY(battery);
        // 2,175,000 of 4,350,000 µAh gives level 50. 4350 / 5000 gives health 0.87. 12 V × 1.5 A
        // gives 18 W. 305 tenths is 30.5 degrees.
        QCOMPARE(battery->level, 50);
        QVERIFY(!battery->plugged && !battery->charging);
        QCOMPARE(battery->cycles, 123);
        QCOMPARE(battery->designCap, 5000);
        QCOMPARE(battery->maxCap, 4350);
        QCOMPARE(battery->health(), 0.87);
        QCOMPARE(battery->temperature, 30.5);
        QCOMPARE(battery->voltage, 12000.0);
        // The status is Discharging, so the 1,500,000 µA current becomes −1500 mA.
        QCOMPARE(battery->amperage, -1500.0);
        QCOMPARE(battery->watts(), 18.0);
        QCOMPARE(battery->minutesLeft, 87); // 2175 mAh at 1500 mA
        // The USB-C supply is offline, so no adapter wattage is reported yet.
        QVERIFY(!battery->adapterWatts);

        const Collector::PowerProfile profile = Collector::powerProfile();
        QCOMPARE(profile.health, 0.87);
        QCOMPARE(profile.condition, QStringLiteral("Good"));
        QCOMPARE(profile.cycles, 123);

        // Plugged in to a 65 W USB-C adapter.
        writeSupply(QStringLiteral("ucsi-source-psy-USBC000:001"),
            "POWER_SUPPLY_TYPE=USB\nPOWER_SUPPLY_ONLINE=1\nPOWER_SUPPLY_VOLTAGE_MAX=20000000\n"
            "POWER_SUPPLY_CURRENT_MAX=3250000\n");
        // The supply now being online, 20 V × 3.25 A gives 65 W.
        QCOMPARE(Collector::battery()->adapterWatts, 65);
        QVERIFY(Collector::battery()->plugged);

        const QList<Platform::DeviceBattery> devices = Platform::deviceBatteries();
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices.first().name, QStringLiteral("MX Master 3"));
        QCOMPARE(devices.first().percent, 40);
    }

    // A battery that counts energy: its capacities are turned into charge at its design voltage.
    void batteryCountingEnergy()
    {
        // Energy is turned into charge at the design voltage: 57,000,000 µWh / 11.4 V = 5000 mAh
        // design and 45,600,000 / 11.4 = 4000 mAh maximum. 22.8 W / 11.4 V gives 2000 mA.
        writeSupply(QStringLiteral("BAT1"),
            "POWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_STATUS=Charging\nPOWER_SUPPLY_ENERGY_FULL_DESIGN=57000000\n"
            "POWER_SUPPLY_ENERGY_FULL=45600000\nPOWER_SUPPLY_ENERGY_NOW=22800000\nPOWER_SUPPLY_VOLTAGE_MIN_DESIGN="
            "11400000\n"
            "POWER_SUPPLY_POWER_NOW=22800000\nPOWER_SUPPLY_VOLTAGE_NOW=11400000\n");
        const auto registry = Platform::batteryRegistry();
        QVERIFY(registry);
        QCOMPARE(registry->value(QStringLiteral("DesignCapacity")), 5000);
        QCOMPARE(registry->value(QStringLiteral("AppleRawMaxCapacity")), 4000);
        QCOMPARE(registry->value(QStringLiteral("InstantAmperage")), 2000); // charging: positive
        // Without POWER_SUPPLY_CYCLE_COUNT the key is left out, not stored as 0.
        QVERIFY(!registry->contains(QStringLiteral("CycleCount")));
        // Health is 4000 / 5000 = 0.8.
        QCOMPARE(Collector::powerProfile().health, 0.8);
    }

    void kernelTextOddities()
    {
        using namespace Platform::KernelText;
        // Processor ids come from the numbers in the "cpuN" lines: gaps are kept and "cpux" is
        // skipped.
        const auto stat = parseProcStat("cpu  1 2 3 4\ncpu0 1 2 3 4\ncpu2 1 2 3 4\ncpux 1 2 3 4\n");
        QVERIFY(stat);
        QCOMPARE(stat->processorIds, (QList<int> { 0, 2 }));
        QCOMPARE(parseLoadAvg("0.52 0.58 0.59 1/467 12345\n"), (std::array<double, 3> { 0.52, 0.58, 0.59 }));
        // Decimal commas make the load line unreadable, so it yields nothing.
        QVERIFY(!parseLoadAvg("0,52 0,58 0,59\n"));
        QCOMPARE(parseCpuList("0-2,8,10-11\n"), (QList<int> { 0, 1, 2, 8, 10, 11 }));
        // A reversed range, a non-number or an enormous range makes the whole list empty, not a
        // partial one.
        QCOMPARE(parseCpuList("5-3,x,0-99999999"), QList<int> {});
        // Trailing dots as in "70." still parse, and names are read with their leading spaces
        // removed.
        const auto wireless = Platform::NetText::parseWireless(
            "Inter-| sta-|   Quality        |   Discarded packets               | Missed | WE\n"
            " face | tus | link level noise |  nwid  crypt   frag  retry   misc | beacon | 22\n"
            " wlan0: 0000   70.  -40.  -256        0      0      0      0      0        0\n"
            "wlp3s0: 0000   50   -61   -92         0      0      0      0      0        0\n");
        QCOMPARE(wireless.size(), 2);
        QCOMPARE(wireless.value(QStringLiteral("wlan0")).signal, -40);
        // wlan0's noise of −256 yields no noise value, while its signal still reads −40.
        QVERIFY(!wireless.value(QStringLiteral("wlan0")).noise);
        QCOMPARE(wireless.value(QStringLiteral("wlp3s0")).noise, -92);
    }
};

HALCYRA_TEST_MAIN_CORE(CollectorTest)
#include "tst_collector.moc"
