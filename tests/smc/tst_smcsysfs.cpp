// The client against the machine's own controller: sysfs trees of an Intel Mac's applesmc and
// of hwmon chips, laid out under a test root.
#include "tests/smc/SMCFixtures.h"
#include "tests/support/TestEnv.h"

#include "platform/linux/HwmonMap.h"
#include "smc/SMC.h"

#include <QFile>

using Group = SMC::Sensor::Group;
using Platform::HwmonMap::Role;

namespace {

// Indexed by int(group), so it follows the enum's order from cpu to other.
const char* const groupNames[] = { "cpu", "gpu", "memory", "ssd", "battery", "ambient", "other" };

QString machineRoot(const QString& machine)
{
    // The machine's sysfs tree is installed under the folder freshFolder returns, and that folder
    // is the root the client looks under.
    const QString root = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/machines/") + machine);
    SMCFixtures::installSysfs(machine, root);
    return root;
}

Platform::SMCSource onMachine(const QString& root)
{
    // With no table path, the client reads the sysfs tree under root rather than an emulated
    // table.
    return Platform::SMCSource { {}, false, root };
}

// "KEY group value", in the order the client lists them.
QStringList described(const QList<SMC::Sensor>& sensors)
{
    QStringList lines;
    for (const SMC::Sensor& s : sensors)
        lines.append(QStringLiteral("%1 %2 %3").arg(s.key, QLatin1String(groupNames[int(s.group)])).arg(s.value));
    return lines;
}

// "id rpm min max target manual|auto".
QStringList described(const QList<SMC::Fan>& fans)
{
    QStringList lines;
    for (const SMC::Fan& f : fans) {
        lines.append(QStringLiteral("%1 %2 %3 %4 %5 %6")
                         .arg(f.id)
                         .arg(f.rpm)
                         .arg(f.min)
                         .arg(f.max)
                         .arg(f.target)
                         .arg(f.manual ? QStringLiteral("manual") : QStringLiteral("auto")));
    }
    return lines;
}

// These paths are relative to the machine root and are joined with file names in the expected
// "path=text" rows.
const QString applesmc = QStringLiteral("sys/devices/platform/applesmc.768/");
const QString superIo = QStringLiteral("sys/devices/platform/nct6775.656/hwmon/hwmon3/");

} // namespace

class SMCSysfsTest : public QObject {
    Q_OBJECT

private slots:
    // The fixed table from a chip and a label to the first key of its role, which the
    // client's family rule must file where a Mac's key would go.
    void mapping_data()
    {
        QTest::addColumn<QByteArray>("chip");
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<bool>("battery");
        QTest::addColumn<QString>("key"); // empty: not offered
        QTest::addColumn<int>("group");
        const auto row
            = [](const char* name, const char* chip, const char* label, bool battery, const char* key, Group group) {
                  QTest::newRow(name) << QByteArray(chip) << QByteArray(label) << battery << QString::fromLatin1(key)
                                      << int(group);
              };
        // coretemp packages map to TC0P under either label spelling, and each core starts at Tp00.
        // A coretemp sensor with no label is not offered.
        row("coretemp package", "coretemp", "Package id 0", false, "TC0P", Group::cpu);
        row("coretemp package, older kernels", "coretemp", "Physical id 0", false, "TC0P", Group::cpu);
        row("coretemp core", "coretemp", "Core 12", false, "Tp00", Group::cpu);
        row("coretemp without a label", "coretemp", "", false, "", Group::other);
        // k10temp's control sensor and an unlabelled one both take TC0P. Tdie takes TC0D, and core
        // complexes use the core keys from Tp00.
        row("k10temp control", "k10temp", "Tctl", false, "TC0P", Group::cpu);
        row("k10temp without a label", "k10temp", "", false, "TC0P", Group::cpu);
        row("k10temp die", "k10temp", "Tdie", false, "TC0D", Group::cpu);
        row("k10temp core complex", "k10temp", "Tccd2", false, "Tp00", Group::cpu);
        // GPU chips start at TG0P, or at TG0D for the junction. amdgpu's memory sensor falls to
        // the To keys, which the group rule files as other because o is no group letter.
        row("amdgpu edge", "amdgpu", "edge", false, "TG0P", Group::gpu);
        row("amdgpu junction", "amdgpu", "junction", false, "TG0D", Group::gpu);
        row("amdgpu memory", "amdgpu", "mem", false, "To00", Group::other);
        row("nouveau without a label", "nouveau", "", false, "TG0P", Group::gpu);
        row("i915 edge", "i915", "edge", false, "TG0P", Group::gpu);
        // Drives take TH keys in the ssd family, and the ACPI thermal zone takes TA0P in ambient.
        // Battery sensors take TB0T whatever their label.
        row("nvme composite", "nvme", "Composite", false, "TH0P", Group::ssd);
        row("nvme other sensor", "nvme", "Sensor 2", false, "To00", Group::other);
        row("drivetemp", "drivetemp", "", false, "TH0P", Group::ssd);
        row("ACPI thermal zone", "acpitz", "", false, "TA0P", Group::ambient);
        row("battery", "BAT0", "temp", true, "TB0T", Group::battery);
        row("battery without a label", "BAT1", "", true, "TB0T", Group::battery);
        // An unknown chip is offered only when it has a label, under the To keys.
        row("other chip, labelled", "nct6798", "SYSTIN", false, "To00", Group::other);
        row("other chip, no label", "pch_cannonlake", "", false, "", Group::other);
        row("wireless card, no label", "iwlwifi_1", "", false, "", Group::other);
    }
    void mapping()
    {
        QFETCH(QByteArray, chip);
        QFETCH(QByteArray, label);
        QFETCH(bool, battery);
        QFETCH(QString, key);
        QFETCH(int, group);
        const auto role = Platform::HwmonMap::roleOf(chip, label, battery);
        // Only an offered sensor has a role. Its first key must fall in the row's family, checked
        // through the same SMC::group rule the client applies to Mac keys.
        QCOMPARE(role.has_value(), !key.isEmpty());
        if (!role)
            return;
        const QString found = QString::fromLatin1(Platform::HwmonMap::keyOf(*role, 0).value_or("none"));
        QCOMPARE(found, key);
        QCOMPARE(int(SMC::group(found)), group);
    }

    void keyNumbering_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("key"); // empty: past the last key
        // Key numbers are written in base 36, with digits 0-9 then A-Z. The package number fills
        // one place, so 35 gives Z and 36 has no key.
        QTest::newRow("second package") << int(Role::package) << 1 << "TC1P";
        QTest::newRow("last package") << int(Role::package) << 35 << "TCZP";
        QTest::newRow("one package too many") << int(Role::package) << 36 << "";
        // Cores use two places: 37 = 1 * 36 + 1 gives "11", 1295 = 35 * 36 + 35 gives "ZZ", and
        // 1296 has no key.
        QTest::newRow("core 37") << int(Role::core) << 37 << "Tp11";
        QTest::newRow("last core") << int(Role::core) << 1295 << "TpZZ";
        QTest::newRow("one core too many") << int(Role::core) << 1296 << "";
        QTest::newRow("third drive") << int(Role::drive) << 2 << "TH2P";
        // 10 is A in base 36. The other role also takes two places, so 36 gives "10".
        QTest::newRow("eleventh ambient") << int(Role::ambient) << 10 << "TAAP";
        QTest::newRow("second battery") << int(Role::battery) << 1 << "TB1T";
        QTest::newRow("other 36") << int(Role::other) << 36 << "To10";
    }
    void keyNumbering()
    {
        QFETCH(int, role);
        QFETCH(int, n);
        QFETCH(QString, key);
        QCOMPARE(QString::fromLatin1(Platform::HwmonMap::keyOf(Role(role), n).value_or(QByteArray())), key);
    }

    // What the client lists on each machine: sensors with their families and values, fans
    // with their speeds; applesmc wins over the hwmon chips beside it.
    void machines_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QStringList>("sensors");
        QTest::addColumn<QStringList>("fans");
        // Each expected list is in ascending key order, with upper case before lower. Th0H is
        // other because h is no group letter.
        QTest::newRow("Intel MacBook") << "intel-macbook" << true
                                       << QStringList { "TB0T battery 31.5", "TC0P cpu 48.25", "TG0P gpu 52",
                                              "Th0H other 45.75" }
                                       << QStringList { "0 2005 2000 6200 2000 auto", "1 1998 2000 6000 2000 auto" };
        // On the desktop the fan's max and target both read 812, its current speed, while its
        // minimum of 200 comes from the chip.
        QTest::newRow("desktop") << "desktop" << true
                                 << QStringList { "TC0P cpu 55", "TG0D gpu 49", "TG0P gpu 47", "TH0P ssd 41.75",
                                        "To00 other 44.75", "To01 other 60", "To02 other 33", "Tp00 cpu 52",
                                        "Tp01 cpu 54", "Tp02 cpu 53.5" }
                                 << QStringList { "0 812 200 812 812 auto" };
        // The laptop has temperature sensors but no fans, and a machine with no hwmon tree leaves
        // the client closed.
        QTest::newRow("laptop") << "laptop" << true
                                << QStringList { "TA0P ambient 38", "TB0T battery 30.5", "TC0D cpu 53.25",
                                       "TC0P cpu 63.25", "Tp00 cpu 58.5" }
                                << QStringList {};
        QTest::newRow("no hwmon at all") << "no-hwmon" << false << QStringList {} << QStringList {};
    }
    void machines()
    {
        QFETCH(QString, machine);
        QFETCH(bool, open);
        QFETCH(QStringList, sensors);
        QFETCH(QStringList, fans);
        SMC smc(onMachine(machineRoot(machine)));
        QCOMPARE(smc.isOpen(), open);
        QCOMPARE(described(smc.sensors()), sensors);
        QCOMPARE(described(smc.fans()), fans);
        // Neither applesmc nor hwmon gives a system power reading on these machines.
        QVERIFY(!smc.systemPower());
    }

    // Root's writes reach applesmc's files only through the fan keys it allows; hwmon refuses
    // every write and its files stay as they were.
    void writes_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("number");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("files"); // "path=text" after the write
        // Each bit of the FS! mask sets one manual file, with bit 0 for fan1_manual and bit 1 for
        // fan2_manual. So 3 sets both, and 2 sets only the second while clearing the first.
        QTest::newRow("manual mask") << "intel-macbook"
                                     << "FS! " << 3.0 << true
                                     << QStringList { applesmc + "fan1_manual=1", applesmc + "fan2_manual=1" };
        QTest::newRow("manual mask, second fan only")
            << "intel-macbook"
            << "FS! " << 2.0 << true << QStringList { applesmc + "fan1_manual=0", applesmc + "fan2_manual=1" };
        // Fan keys count from 0 and files count from 1, so F0Tg writes fan1_output and F1Mn writes
        // fan2_min, each as whole-number text.
        QTest::newRow("target") << "intel-macbook"
                                << "F0Tg" << 4100.0 << true << QStringList { applesmc + "fan1_output=4100" };
        QTest::newRow("minimum") << "intel-macbook"
                                 << "F1Mn" << 2500.0 << true << QStringList { applesmc + "fan2_min=2500" };
        // Current speed, maximum, temperature and fan count keys are refused, and their files keep
        // the fixture's values.
        QTest::newRow("current speed") << "intel-macbook"
                                       << "F0Ac" << 3000.0 << false << QStringList { applesmc + "fan1_input=2005" };
        QTest::newRow("maximum") << "intel-macbook"
                                 << "F0Mx" << 7000.0 << false << QStringList { applesmc + "fan1_max=6200" };
        QTest::newRow("temperature") << "intel-macbook"
                                     << "TC0P" << 20.0 << false << QStringList { applesmc + "temp2_input=48250" };
        QTest::newRow("fan count") << "intel-macbook"
                                   << "FNum" << 1.0 << false << QStringList {};
        // The Intel Mac has no F0Md key, so a write to it fails.
        QTest::newRow("a mode key it has not") << "intel-macbook"
                                               << "F0Md" << 1.0 << false << QStringList {};
        // On hwmon even fan keys are refused, and the speed, minimum, pwm and pwm mode files stay
        // unchanged.
        QTest::newRow("hwmon fan speed") << "desktop"
                                         << "F0Ac" << 2000.0 << false << QStringList { superIo + "fan2_input=812" };
        QTest::newRow("hwmon fan minimum")
            << "desktop"
            << "F0Mn" << 500.0 << false << QStringList { superIo + "fan2_min=200", superIo + "pwm2=96" };
        QTest::newRow("hwmon fan maximum") << "desktop"
                                           << "F0Mx" << 2000.0 << false << QStringList { superIo + "pwm2_enable=5" };
        QTest::newRow("hwmon target") << "desktop"
                                      << "F0Tg" << 2000.0 << false << QStringList {};
        QTest::newRow("hwmon temperature") << "desktop"
                                           << "TC0P" << 20.0 << false << QStringList {};
    }
    void writes()
    {
        QFETCH(QString, machine);
        QFETCH(QString, key);
        QFETCH(double, number);
        QFETCH(bool, accepted);
        QFETCH(QStringList, files);
        const QString root = machineRoot(machine);
        SMC smc(onMachine(root));
        QCOMPARE(smc.writeNumber(key, number), accepted);
        for (const QString& file : files) {
            // Each entry is split at the first '=' into a path under the root and the text that
            // file must hold.
            const QString path = file.section(u'=', 0, 0);
            QCOMPARE(QString::fromUtf8(SMCFixtures::sysfsText(root, path)), file.section(u'=', 1));
        }
        // An accepted key reads back its number from the file, so after F0Tg 4100 the key reads
        // 4100 from fan1_output.
        if (accepted && key != QLatin1String("FS! "))
            QCOMPARE(smc.value(key), std::optional<double>(number)); // read back from the file
    }

    // Every read reads the file anew; a fan without a maximum of its own has the highest
    // speed read so far.
    void readsFollowTheFiles()
    {
        const QString root = machineRoot(QStringLiteral("desktop"));
        SMC smc(onMachine(root));
        QCOMPARE(described(smc.fans()), QStringList { "0 812 200 812 812 auto" });
        // Changing the input file changes the next fans() result with no reload: at 1020, max and
        // target also become 1020.
        SMCFixtures::setSysfs(root, superIo + QStringLiteral("fan2_input"), "1020");
        QCOMPARE(described(smc.fans()), QStringList { "0 1020 200 1020 1020 auto" });
        SMCFixtures::setSysfs(root, superIo + QStringLiteral("fan2_input"), "700");
        const QList<SMC::Fan> fans = smc.fans();
        // At 700 the rpm and target follow, but max stays at the highest speed seen, 1020, so
        // percent() is (700 - 200) / (1020 - 200).
        QCOMPARE(described(fans), QStringList { "0 700 200 1020 700 auto" });
        QCOMPARE(fans[0].percent(), (700.0 - 200) / (1020 - 200));
        SMCFixtures::setSysfs(
            root, QStringLiteral("sys/devices/platform/coretemp.0/hwmon/hwmon0/temp1_input"), "71250");
        // hwmon temperature files hold millidegrees, so 71250 reads as 71.25 on TC0P, the first
        // sensor listed.
        QCOMPARE(smc.sensors().constFirst().value, 71.25);
    }

    // A file that cannot be read, or holds no number the key's type can carry, gives no value.
    void unreadableValues_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text"); // "-": the file is removed
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<double>>("value");
        // applesmc temperature files hold millidegrees, and the value must fit the key's type.
        // 140000 is 140 degrees and beyond sp78, while -5000 reads as -5.
        QTest::newRow("not a number") << "intel-macbook" << applesmc + "temp2_input" << QByteArray("n/a") << "TC0P"
                                      << std::optional<double>();
        QTest::newRow("beyond sp78") << "intel-macbook" << applesmc + "temp2_input" << QByteArray("140000") << "TC0P"
                                     << std::optional<double>();
        QTest::newRow("below zero") << "intel-macbook" << applesmc + "temp2_input" << QByteArray("-5000") << "TC0P"
                                    << std::optional<double>(-5);
        // A removed file gives no value for its key.
        QTest::newRow("a manual flag gone")
            << "intel-macbook" << applesmc + "fan2_manual" << QByteArray("-") << "FS! " << std::optional<double>();
        QTest::newRow("hwmon input gone")
            << "desktop" << superIo + "fan2_input" << QByteArray("-") << "F0Ac" << std::optional<double>();
        // hwmon values are not held to a Mac key's type, so 140 degrees comes through.
        QTest::newRow("hwmon beyond sp78 is still a float")
            << "desktop" << QStringLiteral("sys/devices/platform/coretemp.0/hwmon/hwmon0/temp1_input")
            << QByteArray("140000") << "TC0P" << std::optional<double>(140);
    }
    void unreadableValues()
    {
        QFETCH(QString, machine);
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(std::optional<double>, value);
        const QString root = machineRoot(machine);
        SMC smc(onMachine(root));
        // "-" removes the file, and the removal itself must succeed for the row to test anything.
        if (text == "-")
            QVERIFY(QFile::remove(root + u'/' + file));
        else
            SMCFixtures::setSysfs(root, file, text);
        // The key stays known after its file changes or goes away; only its value is lost.
        QVERIFY(smc.has(key));
        QCOMPARE(smc.value(key), value);
    }

    // A named table is the controller, even one that cannot be loaded: tests and demonstrations
    // never reach the machine's own fans. Without a root to look under there is no controller.
    void aTableWinsOverTheMachine()
    {
        const QString root = machineRoot(QStringLiteral("intel-macbook"));
        const QString table = SMCFixtures::write(
            SMCFixtures::shipped(QStringLiteral("fanless.json")), root + QStringLiteral("/t.json"));
        // Both a table and a machine root are given, and the table decides: the Intel MacBook's
        // fans are not seen and fanCount() is 0.
        SMC emulated(Platform::SMCSource { table, false, root });
        QCOMPARE(emulated.fanCount(), 0);
        // A table that cannot be loaded leaves the client closed rather than falling back to the
        // root.
        SMC broken(Platform::SMCSource { root + QStringLiteral("/missing.json"), false, root });
        QVERIFY(!broken.isOpen());
        // A default source, with neither table nor root, opens nothing.
        QVERIFY(!SMC(Platform::SMCSource {}).isOpen());
    }

    // The app without HALCYRA_SMC_TABLE reads the machine under its system root.
    void theAppReadsTheMachine()
    {
        qunsetenv("HALCYRA_SMC_TABLE");
        TestEnv::freshFolder(TestEnv::systemRoot());
        SMCFixtures::installSysfs(QStringLiteral("laptop"), TestEnv::systemRoot());
        // The laptop tree's five sensors, the same as in its machines row, show that the default
        // client read the system root.
        SMC smc;
        QCOMPARE(smc.sensors().size(), 5);
    }
};

HALCYRA_TEST_MAIN_CORE(SMCSysfsTest)
#include "tst_smcsysfs.moc"
