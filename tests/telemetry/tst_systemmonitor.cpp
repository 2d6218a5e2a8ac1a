// The per-view monitor polling fixture /proc and /sys files under the test's system root,
// with a clock of the test's own.
#include "tests/support/TestEnv.h"

#include "platform/Trash.h"
#include "platform/linux/BlockDevices.h"
#include "platform/linux/KernelText.h"
#include "telemetry/SystemMonitor.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <limits>
#include <unistd.h>

namespace {

// Puts a kernel path under the test's system root, where the monitor reads it.
QString sys(const QString& path)
{
    return TestEnv::systemRoot() + path;
}

// The whole machine's counters and two processors'.
void writeTicks(quint64 user, quint64 nice, quint64 system, quint64 idle)
{
    // The fields are user, nice, system and idle, then six zeros. The same line serves for the
    // whole machine and for cpu0 and cpu1. The intr and ctxt lines must be skipped.
    const QByteArray line = QByteArray::number(user) + ' ' + QByteArray::number(nice) + ' ' + QByteArray::number(system)
        + ' ' + QByteArray::number(idle) + " 0 0 0 0 0 0\n";
    TestEnv::writeFile(
        sys(QStringLiteral("/proc/stat")), "cpu  " + line + "cpu0 " + line + "cpu1 " + line + "intr 1 2 3\nctxt 99\n");
}

// One wired adapter, Wi-Fi and the loopback; only the adapters count.
void writeNetDev(quint64 received, quint64 sent)
{
    // In a /proc/net/dev row, field 1 holds the bytes received and field 9 the bytes sent; 10 and
    // 20 are packet counts.
    const auto row = [](const char* name, quint64 in, quint64 out) {
        return QByteArray(name) + ": " + QByteArray::number(in) + " 10 0 0 0 0 0 0 " + QByteArray::number(out)
            + " 20 0 0 0 0 0 0\n";
    };
    // docker0 is left out as well, so rates come from eth0 alone. In loadAndRates, for example,
    // (14 000 − 10 000) / 2 s gives 2000.
    TestEnv::writeFile(sys(QStringLiteral("/proc/net/dev")),
        "Inter-|   Receive                            |  Transmit\n"
        " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets\n"
            + row("    lo", 999'999, 999'999) + row("  eth0", received, sent) + row("wlp2s0", 0, 0)
            + row("docker0", 5'000, 5'000));
}

void writeSupply(const QString& name, const QByteArray& uevent)
{
    TestEnv::writeFile(sys(QStringLiteral("/sys/class/power_supply/") + name + QStringLiteral("/uevent")), uevent);
}

// Starts at a fixed time. clock() hands out a closure over this object, so the FakeClock must
// outlive the monitor. advance also takes negative values.
struct FakeClock {
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    // The monitor calls the closure at every poll and gets whatever now holds at that moment.
    SystemMonitor::Clock clock()
    {
        return [this] { return now; };
    }
    void advance(qint64 ms) { now = now.addMSecs(ms); }
};

} // namespace

// The init slot recreates the system root and the trash folder for each test. It writes baseline
// ticks, 2000 busy of 10 000 in all, and counters of 10 000 received and 2000 sent.
class SystemMonitorTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshFolder(TestEnv::systemRoot());
        TestEnv::freshFolder(Platform::trashFilesFolder());
        writeTicks(1000, 0, 1000, 8000);
        writeNetDev(10'000, 2'000);
    }

    void firstPoll()
    {
        TestEnv::writeFile(Platform::trashFilesFolder() + QStringLiteral("/old.txt"), QByteArray(10'000, 'x'));
        FakeClock time;
        SystemMonitor monitor(time.clock());
        QVERIFY(!monitor.polling());
        QVERIFY(monitor.cpuHistory().isEmpty());
        // start polls once at once. With no earlier sample, load and rates are 0 and each history
        // holds a single entry.
        monitor.start();
        QVERIFY(monitor.polling());
        QCOMPARE(monitor.cpu(), 0.0);
        QCOMPARE(monitor.down(), 0.0);
        QCOMPARE(monitor.up(), 0.0);
        QCOMPARE(monitor.cpuHistory(), (QList<double> { 0 }));
        QCOMPARE(monitor.netHistory(), (QList<double> { 0 }));
        QCOMPARE(monitor.memHistory().size(), 1);
        // The trash size is measured in the background: there is none right after start, and one
        // arrives afterwards.
        QVERIFY(!monitor.trashSize());
        QTRY_VERIFY(monitor.trashSize().has_value());
        QVERIFY(*monitor.trashSize() >= 10'000);
        monitor.stop();
        QVERIFY(!monitor.polling());
    }

    void loadAndRates()
    {
        FakeClock time;
        SystemMonitor monitor(time.clock());
        // The baseline sample. The second refresh measures against it.
        monitor.refresh();
        // 30 user + 10 system + 10 nice of 100 ticks.
        writeTicks(1030, 10, 1010, 8050);
        writeNetDev(14'000, 3'000);
        time.advance(2000);
        monitor.refresh();
        // Deltas: user 30, nice 10, system 10, idle 50. That is 50 busy ticks of 100, so 0.5.
        QCOMPARE(monitor.cpu(), 0.5);
        // (14 000 − 10 000) / 2 s = 2000 down, and (3000 − 2000) / 2 s = 500 up.
        QCOMPARE(monitor.down(), 2000.0);
        QCOMPARE(monitor.up(), 500.0);
        // Each network history entry is down plus up: 0 for the first poll, then 2000 + 500.
        QCOMPARE(monitor.netHistory(), (QList<double> { 0, 2500 }));

        // Counters that went back (an adapter reset) give 0, not a huge rate.
        writeNetDev(100, 3'500);
        time.advance(2000);
        monitor.refresh();
        // Received fell from 14 000 to 100, so it counts as 0. Sent rose by 500 over 2 s, which
        // gives 250.
        QCOMPARE(monitor.down(), 0.0);
        QCOMPARE(monitor.up(), 250.0);

        // No ticks moved: the load stays as it was.
        time.advance(2000);
        monitor.refresh();
        QCOMPARE(monitor.cpu(), 0.5);
        // Unreadable counters: the load stays too.
        QFile::remove(sys(QStringLiteral("/proc/stat")));
        monitor.refresh();
        QCOMPARE(monitor.cpu(), 0.5);
    }

    void wrappedTickCounter()
    {
        FakeClock time;
        SystemMonitor monitor(time.clock());
        // The counter moves past 2^32, where a 32-bit count would wrap. Here the delta is a plain
        // 40 user ticks; with 10 system and 50 idle that is 50 busy of 100, so 0.5.
        const quint64 wrap = quint64(1) << 32;
        writeTicks(wrap - 10, 0, 100, 100);
        monitor.refresh();
        writeTicks(wrap + 30, 0, 110, 150); // 40 user, 10 system, 50 idle
        time.advance(2000);
        monitor.refresh();
        QCOMPARE(monitor.cpu(), 0.5);
    }

    void halfSecondFloor()
    {
        FakeClock time;
        SystemMonitor monitor(time.clock());
        monitor.refresh();
        writeNetDev(11'000, 2'100);
        time.advance(100); // a refresh right after a timer poll
        monitor.refresh();
        // The interval counts as at least 0.5 s: 1000 bytes / 0.5 = 2000, not 1000 / 0.1. Likewise
        // 100 / 0.5 = 200.
        QCOMPARE(monitor.down(), 2000.0);
        QCOMPARE(monitor.up(), 200.0);
        // A clock that went back counts as the floor too.
        writeNetDev(11'500, 2'100);
        // A negative interval also counts as 0.5 s: 500 bytes / 0.5 = 1000.
        time.advance(-5000);
        monitor.refresh();
        QCOMPARE(monitor.down(), 1000.0);
    }

    void pauseBetweenStopAndStart()
    {
        FakeClock time;
        SystemMonitor monitor(time.clock());
        // stop keeps the last sample, so the next start measures across the whole pause against
        // the sample taken by the first start.
        monitor.start();
        monitor.stop();
        writeTicks(1090, 0, 1010, 8100); // 90 user + 10 system of 200
        writeNetDev(110'000, 2'000);
        time.advance(100'000);
        monitor.start();
        // Deltas: user 90, system 10, idle 100. That is 100 busy of 200, so 0.5.
        QCOMPARE(monitor.cpu(), 0.5);
        // (110 000 − 10 000) bytes over 100 s = 1000.
        QCOMPARE(monitor.down(), 1000.0);
        // stop does not clear the histories, so the second start adds a second entry.
        QCOMPARE(monitor.cpuHistory().size(), 2);
    }

    void sixtyOneValues()
    {
        FakeClock time;
        SystemMonitor monitor(time.clock());
        for (int poll = 0; poll < 61; ++poll) {
            // Successive counters differ by 1000 · (n(n+1) − (n−1)n) = 2000 · n bytes. Over 2 s
            // that is 1000 · n per second; poll 0 has no predecessor and gives 0.
            writeNetDev(10'000 + quint64(poll) * quint64(poll + 1) * 1'000, 2'000); // poll n: 1000 · n bytes/s
            monitor.refresh();
            time.advance(2000);
        }
        // Histories keep 60 entries, so the 61st poll pushes out the oldest.
        QCOMPARE(monitor.cpuHistory().size(), 60);
        QCOMPARE(monitor.memHistory().size(), 60);
        const QList<double> net = monitor.netHistory();
        QCOMPARE(net.size(), 60);
        QCOMPARE(net.first(), 1000.0); // poll 0 was dropped, oldest first
        QCOMPARE(net.last(), 60'000.0);
    }

    void trashGate()
    {
        FakeClock time;
        SystemMonitor monitor(time.clock());
        monitor.refresh();
        // An empty trash folder measures 0.
        QTRY_COMPARE(monitor.trashSize(), SystemMonitor::OptionalSize(0));
        TestEnv::writeFile(Platform::trashFilesFolder() + QStringLiteral("/new.bin"), QByteArray(50'000, 'x'));
        time.advance(20'000); // not more than 20 s: no new measurement
        monitor.refresh();
        QSignalSpy measured(&monitor, &SystemMonitor::trashSizeChanged);
        QVERIFY(!measured.wait(300));
        QCOMPARE(monitor.trashSize(), SystemMonitor::OptionalSize(0));
        monitor.refreshTrash(); // at once, whatever the gate says
        QTRY_VERIFY(monitor.trashSize().value_or(0) >= 50'000);
        TestEnv::writeFile(Platform::trashFilesFolder() + QStringLiteral("/more.bin"), QByteArray(50'000, 'x'));
        // 20 001 ms past the last measurement is more than 20 s, so this refresh measures again.
        time.advance(20'001);
        monitor.refresh();
        QTRY_VERIFY(monitor.trashSize().value_or(0) >= 100'000);
    }

    void battery_data()
    {
        QTest::addColumn<QByteArray>("battery");
        QTest::addColumn<QByteArray>("adapter"); // empty: none
        QTest::addColumn<qint64>("level");
        QTest::addColumn<bool>("charging");
        QTest::addColumn<bool>("plugged");
        const QByteArray bat = "POWER_SUPPLY_NAME=BAT0\nPOWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_PRESENT=1\n";
        const QByteArray ac = "POWER_SUPPLY_NAME=AC\nPOWER_SUPPLY_TYPE=Mains\nPOWER_SUPPLY_ONLINE=";
        QTest::newRow("charging on the adapter") << bat + "POWER_SUPPLY_STATUS=Charging\nPOWER_SUPPLY_CAPACITY=64\n"
                                                 << ac + "1\n"
                                                 << qint64(64) << true << true;
        // Not charging while the adapter is online: plugged in but not charging.
        QTest::newRow("held at a limit on the adapter")
            << bat + "POWER_SUPPLY_STATUS=Not charging\nPOWER_SUPPLY_CAPACITY=80\n"
            << ac + "1\n"
            << qint64(80) << false << true;
        QTest::newRow("on battery") << bat + "POWER_SUPPLY_STATUS=Discharging\nPOWER_SUPPLY_CAPACITY=12\n"
                                    << ac + "0\n"
                                    << qint64(12) << false << false;
        // 29 990 000 / 60 000 000 is 49.98 %, which is truncated to 49, not rounded to 50.
        QTest::newRow("energy counters, truncated") << bat
                + "POWER_SUPPLY_STATUS=Discharging\nPOWER_SUPPLY_ENERGY_NOW=29990000\n"
                  "POWER_SUPPLY_ENERGY_FULL=60000000\n"
                                                    << QByteArray() << qint64(49) << false << false;
        // A battery reporting Full counts as plugged in even with no adapter entry at all.
        QTest::newRow("full without an adapter entry") << bat + "POWER_SUPPLY_STATUS=Full\nPOWER_SUPPLY_CAPACITY=100\n"
                                                       << QByteArray() << qint64(100) << false << true;
    }
    void battery()
    {
        QFETCH(QByteArray, battery);
        QFETCH(QByteArray, adapter);
        QFETCH(qint64, level);
        QFETCH(bool, charging);
        QFETCH(bool, plugged);
        // A mouse's battery is the mouse's, not a power source of the machine.
        writeSupply(QStringLiteral("hid-mouse-battery"),
            "POWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_SCOPE=Device\nPOWER_SUPPLY_CAPACITY=5\n");
        writeSupply(QStringLiteral("BAT0"), battery);
        if (!adapter.isEmpty())
            writeSupply(QStringLiteral("AC"), adapter);
        // The mouse's battery has Device scope, so its capacity of 5 never shows; only BAT0
        // counts.
        QCOMPARE(SystemMonitor::batteryInfo(), SystemMonitor::OptionalBattery({ level, charging, plugged }));
    }

    void noBattery()
    {
        writeSupply(QStringLiteral("AC"), "POWER_SUPPLY_TYPE=Mains\nPOWER_SUPPLY_ONLINE=1\n");
        // A mains adapter alone gives no battery, and neither does the monitor's own reading.
        QVERIFY(!SystemMonitor::batteryInfo());
        FakeClock time;
        SystemMonitor monitor(time.clock());
        monitor.refresh();
        QVERIFY(!monitor.battery());
    }

    void model_data()
    {
        QTest::addColumn<QByteArray>("product");
        QTest::addColumn<bool>("battery");
        QTest::addColumn<QString>("model");
        // Known product names give the model directly. For other names, the presence of a battery
        // picks MacBook over Mac.
        QTest::newRow("air") << QByteArray("MacBookAir10,1\n") << true << "MacBook Air";
        QTest::newRow("pro") << QByteArray("MacBookPro18,3\n") << true << "MacBook Pro";
        QTest::newRow("mini") << QByteArray("Macmini9,1\n") << false << "Mac mini";
        QTest::newRow("imac") << QByteArray("iMac21,1\n") << false << "iMac";
        QTest::newRow("other notebook") << QByteArray("ThinkPad X1\n") << true << "MacBook";
        QTest::newRow("other desktop") << QByteArray("Standard PC (Q35 + ICH9, 2009)\n") << false << "Mac";
        // Lowercase text does not match MacBookAir, and with no battery it falls back to Mac.
        QTest::newRow("case matters") << QByteArray("macbookair\n") << false << "Mac";
        // An empty product means no product_name file is written at all.
        QTest::newRow("unreadable") << QByteArray() << false << "Mac";
    }
    void model()
    {
        QFETCH(QByteArray, product);
        QFETCH(bool, battery);
        QFETCH(QString, model);
        if (!product.isEmpty())
            TestEnv::writeFile(sys(QStringLiteral("/sys/class/dmi/id/product_name")), product);
        if (battery)
            writeSupply(QStringLiteral("BAT0"), "POWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_CAPACITY=50\n");
        QCOMPARE(SystemMonitor::modelName(), model);
        // The instance reports the same model as the static lookup.
        QCOMPARE(SystemMonitor().model(), model);
    }

    void blockDevices_data()
    {
        QTest::addColumn<QString>("device"); // under /sys/devices
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<bool>("ejectable");
        QTest::addColumn<int>("internal"); // -1: unknown
        // The disk's removable flag is 1 and it sits under USB, so it is removable and ejectable
        // but not internal.
        QTest::newRow("USB stick partition") << "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/block/sdb"
                                             << "sdb1" << true << true << 0;
        // Removable is 0, so the disk is neither removable nor ejectable, yet it is still not
        // internal because it sits under USB.
        QTest::newRow("USB disk, fixed media") << "pci0000:00/0000:00:14.0/usb2/2-2/host7/block/sdc"
                                               << "sdc1" << false << false << 0;
        // An NVMe disk on the PCI bus with no USB in its path counts as internal.
        QTest::newRow("internal NVMe") << "pci0000:00/0000:00:1d.0/nvme/nvme0/nvme0n1"
                                       << "nvme0n1p2" << false << false << 1;
        QTest::newRow("SD card") << "pci0000:00/0000:00:1c.0/mmc_host/mmc0/mmc0:0001/block/mmcblk0"
                                 << "mmcblk0p1" << false << false << 0;
        // The backing_file written below marks a loop device, which can be ejected.
        QTest::newRow("disk image") << "virtual/block/loop3"
                                    << "loop3" << false << true << 0;
        // For a mapped volume, whether it is internal is unknown.
        QTest::newRow("mapped volume") << "virtual/block/dm-0"
                                       << "dm-0" << false << false << -1;
        QTest::newRow("unknown device") << ""
                                        << "sdz9" << false << false << -1;
        // A name with .. parts gives the same answer as an unknown device.
        QTest::newRow("a name climbing out") << ""
                                             << "../../etc" << false << false << -1;
    }
    void blockDevices()
    {
        QFETCH(QString, device);
        QFETCH(QString, name);
        QFETCH(bool, removable);
        QFETCH(bool, ejectable);
        QFETCH(int, internal);
        if (!device.isEmpty()) {
            const QString disk = sys(QStringLiteral("/sys/devices/") + device);
            // A partition is any name other than the disk's last path part. It lives in a child
            // folder holding a partition file.
            const bool partition = name != device.mid(device.lastIndexOf(u'/') + 1);
            const QString node = partition ? disk + u'/' + name : disk;
            TestEnv::writeFile(disk + QStringLiteral("/removable"), removable ? "1\n" : "0\n");
            if (partition)
                TestEnv::writeFile(node + QStringLiteral("/partition"), "1\n");
            if (name.startsWith(QLatin1String("loop")))
                TestEnv::writeFile(disk + QStringLiteral("/loop/backing_file"), "/home/u/disk.img\n");
            QDir().mkpath(sys(QStringLiteral("/sys/class/block")));
            // The class link is relative, pointing into the devices tree.
            QVERIFY(QFile::link(QDir(sys(QStringLiteral("/sys/class/block"))).relativeFilePath(node),
                sys(QStringLiteral("/sys/class/block/")) + name));
        }
        const Platform::BlockDevices::Kind kind = Platform::BlockDevices::kind(name);
        QCOMPARE(kind.removable, removable);
        QCOMPARE(kind.ejectable, ejectable);
        // The -1 column value stands for an empty optional.
        QCOMPARE(kind.internal, internal < 0 ? std::optional<bool>() : std::optional<bool>(internal == 1));
    }

    void externalVolumesOfThisMachine()
    {
        // Whatever is mounted here, the start-up volume and the pseudo file systems never show.
        for (const VolumeInfo& volume : SystemMonitor::externalVolumes()) {
            QVERIFY(volume.url != QLatin1String("/"));
            QVERIFY(!volume.url.startsWith(QLatin1String("/proc")) && !volume.url.startsWith(QLatin1String("/sys")));
            QVERIFY(!volume.name.isEmpty());
        }
    }

    // Kernel texts that differ from today's: fewer fields, odd lines, a counter that is not a number.
    void kernelTexts()
    {
        // The aggregate line has only four fields and is accepted. cpu0 has ten; cpu1 has a
        // counter that is not a number and is skipped. cpufreq is not a processor line, and cpu2
        // has too few fields.
        const auto stat = Platform::KernelText::parseProcStat("cpu  10 20 30 40\n"
                                                              "cpu0 10 20 30 40 5 6 7 8 0 0\n"
                                                              "cpu1 x 2 3 4\n"
                                                              "cpufreq 1 2 3 4\n"
                                                              "cpu2 1 2 3\n");
        QVERIFY(stat);
        // The order here is user, system, idle, nice, so user 10, nice 20, system 30, idle 40
        // become {10, 30, 40, 20}.
        QCOMPARE(stat->total, (Platform::CpuTicks { 10, 30, 40, 20 }));
        // iowait counts as idle; interrupts and stolen time as system.
        QCOMPARE(stat->processors, (QList<Platform::CpuTicks> { { 10, 30 + 6 + 7 + 8, 40 + 5, 20 } }));
        // Without the aggregate cpu line there is no result at all.
        QVERIFY(!Platform::KernelText::parseProcStat("cpu0 1 2 3 4\n"));

        const auto interfaces
            = Platform::KernelText::parseNetDev("Inter-|   Receive |  Transmit\n face |bytes packets|bytes\n"
                                                "  eth0: 18446744073709551615 1 0 0 0 0 0 0 42 1 0 0 0 0 0 0\n"
                                                "  tun0: 5 1 0 0\n"
                                                "wlan0:7 1 0 0 0 0 0 0 9 1 0 0 0 0 0 0\n");
        // tun0 has too few fields and is dropped. wlan0 has no space after its colon and is still
        // read.
        QCOMPARE(interfaces.size(), 2);
        // The largest 64-bit value is read as it is, without overflow.
        QCOMPARE(interfaces.at(0).received, std::numeric_limits<quint64>::max());
        QCOMPARE(interfaces.at(0).sent, quint64(42));
        QCOMPARE(interfaces.at(1).name, QStringLiteral("wlan0"));
        QCOMPARE(interfaces.at(1).received, quint64(7));
    }

    void hardwareInterfaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hardware");
        // These names count as hardware adapters; the loop below lists the names that do not.
        for (const char* name : { "en0", "enp3s0", "eno1", "eth0", "wlan0", "wlp2s0" })
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        for (const char* name : { "lo", "docker0", "tun0", "wg0", "virbr0", "veth1a2b", "ifb0" })
            QTest::newRow(name) << QString::fromLatin1(name) << false;
    }
    void hardwareInterfaces()
    {
        QFETCH(QString, name);
        QFETCH(bool, hardware);
        QCOMPARE(Platform::isHardwareInterface(name), hardware);
    }

    // 900.7 shows as 900: the fraction is truncated, not rounded.
    void rateText() { QCOMPARE(SystemMonitor::rate(900.7), QStringLiteral("900 B/s")); }
};

HALCYRA_TEST_MAIN_CORE(SystemMonitorTest)
#include "tst_systemmonitor.moc"
