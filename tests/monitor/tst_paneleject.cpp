// Ejecting an external volume from the menu-bar panel, with a private bus daemon standing in
// for the system bus and a connection of the test owning UDisks2's name: the block device
// found by its mount point's bytes is unmounted, then its drive ejected or powered off; a
// refusal becomes the message with the service's own reason. No shell is involved, so a
// volume named like a command stays a name.
#include "tests/monitor/PanelFixture.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/L.h"
#include "core/Sound.h"
#include "monitor/MenuBarPanel.h"
#include "monitor/SymbolButton.h"
#include "monitor/TelemetryRow.h"
#include "platform/linux/UDisks.h"
#include "telemetry/Prefs.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

using Interfaces = QMap<QString, QVariantMap>;
using Objects = QMap<QDBusObjectPath, Interfaces>;

// Root object path of the UDisks2 service. Blocks sit under it as "/block_devices/<name>" and
// drives as "/drives/<name>", and the fake is registered on this root with SubPath so that every
// path below it reaches handleMessage.
const QString udisks = QStringLiteral("/org/freedesktop/UDisks2");

// Prefixes a system path with the test's system root, so the fixtures written here are what the
// panel reads as /sys and /proc.
QString sys(const QString& path)
{
    return TestEnv::systemRoot() + path;
}

// Builds one /proc/self/mountinfo line for a vfat mount. The id also serves as the minor device
// number and the peer group, so id 35 gives "35 1 8:35 / <point> rw,nosuid shared:35 - vfat
// /dev/sdb1 rw".
QByteArray mountLine(int id, const QString& mountPoint, const char* source)
{
    QByteArray point = mountPoint.toUtf8();
    // mountinfo writes a space in a mount point as the octal escape \040, so "My Disk" appears as
    // "My\040Disk". An unescaped space would split the field and change the path that is read
    // back.
    point.replace(' ', "\\040");
    return QByteArray::number(id) + " 1 8:" + QByteArray::number(id) + " / " + point
        + " rw,nosuid shared:" + QByteArray::number(id) + " - vfat " + source + " rw\n";
}

// A USB stick `disk` with its partition `disk`1 mounted at `mountPoint`.
void plugStick(const QString& disk, const QString& mountPoint)
{
    // The disk's directory in the fake sysfs, below a USB host's path; its first partition lives
    // in the subdirectory named disk + "1".
    const QString device
        = sys(QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/block/") + disk);
    TestEnv::writeFile(device + QStringLiteral("/removable"), "1\n");
    TestEnv::writeFile(device + u'/' + disk + QStringLiteral("1/partition"), "1\n");
    QDir().mkpath(sys(QStringLiteral("/sys/class/block")));
    // /sys/class/block entries are relative symlinks into the devices tree, so the link for sdb1
    // is computed relative to /sys/class/block and points at the partition directory.
    QFile::link(QDir(sys(QStringLiteral("/sys/class/block"))).relativeFilePath(device + u'/' + disk + u'1'),
        sys(QStringLiteral("/sys/class/block/")) + disk + u'1');
    TestEnv::freshFolder(mountPoint);
}

// UDisks2 as far as ejecting goes: its object tree, and the Unmount, Eject and PowerOff calls,
// recorded; an Unmount is answered at once, with the error its block is set to give, or held
// until the test lets it go.
class FakeUDisks : public QDBusVirtualObject {
public:
    // The managed object tree that GetManagedObjects returns, filled by addBlock and addDrive.
    Objects objects;
    // Every call except GetManagedObjects, as "member path", in arrival order, held Unmounts
    // included; the eject test compares this list with its expected sequence.
    QStringList calls;
    // Keyed by block object path; only Unmount consults it, so Eject and PowerOff always succeed.
    QHash<QString, QPair<QString, QString>> refusals; // block → error name and message
    // While set, Unmount calls are parked in held instead of answered, so the test can look at the
    // panel while it waits.
    bool hold = false;
    // Each held message keeps the connection it came in on, because its reply has to go back over
    // that connection.
    QList<QPair<QDBusMessage, QDBusConnection>> held;

    QString introspect(const QString&) const override { return {}; }
    // Dispatches on the member name alone, whatever the interface. GetManagedObjects gets the tree
    // and is not recorded; any other call is recorded, then held (an Unmount while hold is set) or
    // answered at once.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        if (member == QLatin1String("GetManagedObjects"))
            return connection.send(message.createReply(QVariant::fromValue(objects)));
        calls << member + u' ' + message.path();
        if (member == QLatin1String("Unmount") && hold) {
            held.append({ message, connection });
            // Returning true tells Qt the message is handled, so no automatic error reply is sent
            // while it waits in held.
            return true;
        }
        return answer(message, connection);
    }

    // An Unmount on a block listed in refusals gets that error name and text; every other call
    // gets an empty success reply.
    bool answer(const QDBusMessage& message, const QDBusConnection& connection)
    {
        if (message.member() == QLatin1String("Unmount") && refusals.contains(message.path())) {
            const auto [name, text] = refusals.value(message.path());
            return connection.send(message.createErrorReply(name, text));
        }
        return connection.send(message.createReply());
    }

    void release()
    {
        // std::exchange empties held before any answer is sent, so the list is not changed while
        // it is looped over, and a later hold starts from empty.
        for (const auto& [message, connection] : std::exchange(held, {}))
            answer(message, connection);
    }
};

} // namespace

class PanelEjectTest : public QObject {
    Q_OBJECT

    QProcess m_bus;
    // Address printed by the private daemon; it is exported as the system bus address and used to
    // connect the fake service.
    QString m_address;
    FakeUDisks m_udisks;
    QStringList m_sounds;
    // The sink that was in place before the test; cleanupTestCase puts it back.
    Sound::Sink m_previousSink;
    std::unique_ptr<Telemetry> m_tel;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<AppState> m_st;
    std::unique_ptr<MenuBarPanel> m_panel;
    PanelFixture::Host m_host;
    QString m_busyStick;
    QString m_myDisk;

    // Finds the volume row whose title equals name and returns its trailing view as a
    // SymbolButton. The result is null when no row matches, or when the trailing view is of
    // another type.
    SymbolButton* ejectButton(const QString& name)
    {
        for (TelemetryRow* row : m_panel->volumeRows()) {
            if (row->title() == name)
                return qobject_cast<SymbolButton*>(row->trailing());
        }
        return nullptr;
    }

    // A block with a Block interface pointing at its drive, and a Filesystem interface whose
    // MountPoints holds the mount point's bytes followed by one NUL byte.
    void addBlock(const QString& name, const QString& drive, const QString& mountPoint)
    {
        Interfaces& interfaces = m_udisks.objects[QDBusObjectPath(udisks + QStringLiteral("/block_devices/") + name)];
        interfaces.insert(QStringLiteral("org.freedesktop.UDisks2.Block"),
            { { QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(drive)) } });
        interfaces.insert(QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
            { { QStringLiteral("MountPoints"),
                QVariant::fromValue(QList<QByteArray> { mountPoint.toUtf8() + QByteArray(1, '\0') }) } });
    }

    // The three drives in initTestCase cover neither property (Internal), both (Stick, expected to
    // be ejected) and power-off only (My_Disk).
    void addDrive(const QString& path, bool ejectable, bool canPowerOff)
    {
        m_udisks.objects[QDBusObjectPath(path)].insert(QStringLiteral("org.freedesktop.UDisks2.Drive"),
            { { QStringLiteral("Ejectable"), ejectable }, { QStringLiteral("CanPowerOff"), canPowerOff } });
    }

private slots:
    void initTestCase()
    {
        // The nested map reply and the list of byte arrays must be registered with Qt D-Bus before
        // they can be marshalled.
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<Objects>();
        qDBusRegisterMetaType<QList<QByteArray>>();
        // A private daemon on a socket in the test root. --print-address=1 makes it write its
        // address to standard output, and that line is read once it is ready.
        m_bus.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                QStringLiteral("--address=unix:path=") + TestEnv::root() + QStringLiteral("/system_bus") });
        QVERIFY(m_bus.waitForStarted(5000));
        QVERIFY(m_bus.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_bus.readLine().trimmed());
        QVERIFY(!m_address.isEmpty());
        // Before anything in this process touches the system bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());

        // Two sticks, one named like a command, and the machine's own disk.
        m_busyStick = TestEnv::root() + QStringLiteral("/media/'$(touch x)");
        m_myDisk = TestEnv::root() + QStringLiteral("/media/My Disk");
        // sdb carries the command-like name and sdc "My Disk", matching the sdb1 and sdc1 sources
        // in mountinfo and the block objects below.
        plugStick(QStringLiteral("sdb"), m_busyStick);
        plugStick(QStringLiteral("sdc"), m_myDisk);
        TestEnv::writeFile(sys(QStringLiteral("/proc/self/mountinfo")),
            "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n" + mountLine(35, m_busyStick, "/dev/sdb1")
                + mountLine(36, m_myDisk, "/dev/sdc1"));
        addBlock(QStringLiteral("sda2"), udisks + QStringLiteral("/drives/Internal"), QStringLiteral("/"));
        addDrive(udisks + QStringLiteral("/drives/Internal"), false, false);
        addBlock(QStringLiteral("sdb1"), udisks + QStringLiteral("/drives/Stick"), m_busyStick);
        addDrive(udisks + QStringLiteral("/drives/Stick"), true, true);
        addBlock(QStringLiteral("sdc1"), udisks + QStringLiteral("/drives/My_Disk"), m_myDisk);
        addDrive(udisks + QStringLiteral("/drives/My_Disk"), false, true);
        // A separate connection named "udisks" owns org.freedesktop.UDisks2, so the panel's calls
        // on the system bus reach m_udisks through the daemon like calls to any other service.
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("udisks"));
        QVERIFY(bus.registerVirtualObject(udisks, &m_udisks, QDBusConnection::SubPath));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.UDisks2")));

        // setSink returns the previous sink, which is kept; the new sink records each sound's
        // name.
        m_previousSink = Sound::setSink([this](const QString& name, float) { m_sounds << name; });
        m_tel = PanelFixture::engine({});
        m_prefs = std::make_unique<Prefs>();
        m_st = std::make_unique<AppState>();
        m_panel = std::make_unique<MenuBarPanel>(*m_st, *m_tel, *m_prefs, m_host.make());
        // One refresh followed by gather and apply fills the rows. Of the three mounts only the
        // two sticks get rows, and their titles are the last components of their mount points.
        m_panel->monitor().refresh();
        m_panel->apply(m_panel->gather());
        QCOMPARE(m_panel->volumeRows().size(), 2);
        QVERIFY(ejectButton(QStringLiteral("'$(touch x)")));
        QVERIFY(ejectButton(QStringLiteral("My Disk")));
    }

    void cleanupTestCase()
    {
        // The panel and its state go first, while the bus connection still exists. Then the sink
        // is restored, the service's connection dropped and the daemon stopped.
        m_panel.reset();
        m_st.reset();
        Sound::setSink(m_previousSink);
        QDBusConnection::disconnectFromBus(QStringLiteral("udisks"));
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }

    void init()
    {
        // m_udisks and m_panel live for the whole run, so each case starts from no calls, no
        // refusals, no holding, no sounds and no message.
        m_udisks.calls.clear();
        m_udisks.refusals.clear();
        m_udisks.hold = false;
        m_sounds.clear();
        m_st->setMessage(std::nullopt);
    }

    void eject_data()
    {
        // Each row gives the volume to click, whether its Unmount is refused, and the exact calls
        // expected in order. A refused unmount means the drive is never asked to eject or power
        // off.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("My Disk: unmounted, powered off")
            << QStringLiteral("My Disk") << false
            << QStringList { "Unmount " + udisks + "/block_devices/sdc1", "PowerOff " + udisks + "/drives/My_Disk" };
        QTest::newRow("the command-like name: unmounted, ejected")
            << QStringLiteral("'$(touch x)") << false
            << QStringList { "Unmount " + udisks + "/block_devices/sdb1", "Eject " + udisks + "/drives/Stick" };
        QTest::newRow("the command-like name, busy")
            << QStringLiteral("'$(touch x)") << true << QStringList { "Unmount " + udisks + "/block_devices/sdb1" };
    }
    void eject()
    {
        QFETCH(QString, name);
        QFETCH(bool, busy);
        QFETCH(QStringList, calls);
        // Reason returned with DeviceBusy; the panel's message has to quote it as it stands.
        const QString reason = QStringLiteral("Error unmounting /dev/sdb1: target is busy");
        if (busy)
            m_udisks.refusals.insert(udisks + QStringLiteral("/block_devices/sdb1"),
                { QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy"), reason });
        // Holding the Unmount lets the test see the disabled button and the ejecting mark while
        // the reply is pending.
        m_udisks.hold = true;
        SymbolButton* button = ejectButton(name);
        QVERIFY(button);
        button->click();
        // The row's button waits for the service's answer; nothing blocks meanwhile.
        QTRY_COMPARE(m_udisks.held.size(), 1);
        QVERIFY(!button->isEnabled());
        QVERIFY(m_panel->ejecting(name == QLatin1String("My Disk") ? m_myDisk : m_busyStick));
        button->click(); // a disabled button: nothing more is asked
        // Answers the held Unmount. The panel then sends Eject or PowerOff, which are answered at
        // once because only Unmount is held, or it reports the refusal.
        m_udisks.release();
        QTRY_VERIFY(button->isEnabled());
        QCOMPARE(m_udisks.calls, calls);
        if (busy) {
            // The localized failure template is filled with the volume's name and the service's
            // reason; no sound is played.
            QCOMPARE(m_st->message(), LF("Não foi possível ejetar %@: %@", name, reason));
            QVERIFY(m_sounds.isEmpty());
        } else {
            QCOMPARE(m_st->message(), std::nullopt);
            // Success leaves no message and plays "tick" exactly once.
            QCOMPARE(m_sounds, QStringList { QStringLiteral("tick") });
        }
        // The row stays while the volume is mounted; no command ran with its name.
        m_panel->apply(m_panel->gather());
        // mountinfo is unchanged, so both rows are still there.
        QCOMPARE(m_panel->volumeRows().size(), 2);
        QVERIFY(!QFile::exists(QStringLiteral("x")));
        // Looks for the "x" that running "touch x" would create, both in the working directory and
        // beside the volume's folder.
        QVERIFY(!QFile::exists(TestEnv::root() + QStringLiteral("/media/x")));
    }

    // A volume the service does not know of: the message says the system cannot eject it.
    void unknownVolume()
    {
        // A mount point that no block in the fake tree lists.
        VolumeInfo stray { TestEnv::root() + QStringLiteral("/media/Stray"), QStringLiteral("Stray"), 1 };
        // Calls eject directly, without a button. Nothing in the object tree matches, so no
        // Unmount is sent; GetManagedObjects is never recorded, so calls stays empty.
        m_panel->eject(stray);
        QTRY_VERIFY(m_st->message().has_value());
        QCOMPARE(m_st->message(),
            LF("Não foi possível ejetar %@: %@", QStringLiteral("Stray"), L("O sistema não sabe ejetar este volume.")));
        QVERIFY(m_udisks.calls.isEmpty());
    }

    void plan_data()
    {
        QTest::addColumn<QString>("mountPoint");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("blockName");
        QTest::addColumn<int>("then");
        // Follow-up steps are stored as int in the data table and compared as int.
        const int nothing = int(Platform::UDisks::EjectPlan::Then::nothing);
        QTest::newRow("ejectable") << QStringLiteral("/media/a") << true << QStringLiteral("a1")
                                   << int(Platform::UDisks::EjectPlan::Then::eject);
        QTest::newRow("power off only") << QStringLiteral("/media/b") << true << QStringLiteral("b1")
                                        << int(Platform::UDisks::EjectPlan::Then::powerOff);
        QTest::newRow("another of the drive's still mounted")
            << QStringLiteral("/media/c") << true << QStringLiteral("c1") << nothing;
        QTest::newRow("no drive (an image)")
            << QStringLiteral("/media/loop") << true << QStringLiteral("loop0") << nothing;
        // "/media/a/deeper" begins with "/media/a" but is not equal to it, so mount points have to
        // match whole.
        QTest::newRow("a path that only begins the same")
            << QStringLiteral("/media/a/deeper") << false << QStringLiteral("") << nothing;
        QTest::newRow("not mounted") << QStringLiteral("/media/none") << false << QStringLiteral("") << nothing;
    }
    void plan()
    {
        QFETCH(QString, mountPoint);
        QFETCH(bool, found);
        QFETCH(QString, blockName);
        QFETCH(int, then);
        using Objects = Platform::SystemBus::ManagedObjects;
        // Built directly and passed to the pure ejectPlan function, without any bus.
        Objects objects;
        const auto blockOf = [&](const QString& name, const QString& drive, const QList<QByteArray>& mounts) {
            objects[udisks + QStringLiteral("/block_devices/") + name][QStringLiteral("org.freedesktop.UDisks2.Block")]
                = { { QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(drive)) } };
            objects[udisks + QStringLiteral("/block_devices/") + name]
                   [QStringLiteral("org.freedesktop.UDisks2.Filesystem")]
                = { { QStringLiteral("MountPoints"), QVariant::fromValue(mounts) } };
        };
        const auto driveOf = [&](const QString& name, bool ejectable, bool powerOff) {
            objects[udisks + QStringLiteral("/drives/") + name][QStringLiteral("org.freedesktop.UDisks2.Drive")]
                = { { QStringLiteral("Ejectable"), ejectable }, { QStringLiteral("CanPowerOff"), powerOff } };
        };
        // Each length counts a trailing NUL: "/media/a" is 8 bytes, so 9 includes the terminator.
        // The mountPoint.toUtf8() passed below has no terminator, so the match must ignore it.
        blockOf(QStringLiteral("a1"), udisks + QStringLiteral("/drives/A"), { QByteArray("/media/a", 9) });
        driveOf(QStringLiteral("A"), true, true);
        blockOf(QStringLiteral("b1"), udisks + QStringLiteral("/drives/B"), { QByteArray("/media/b", 9) });
        driveOf(QStringLiteral("B"), false, true);
        blockOf(QStringLiteral("c1"), udisks + QStringLiteral("/drives/C"), { QByteArray("/media/c", 9) });
        // Drive C has a second mounted block, c2, so unmounting c1 would leave the drive in use
        // and the plan for /media/c is nothing. "/media/c2" also begins with "/media/c".
        blockOf(QStringLiteral("c2"), udisks + QStringLiteral("/drives/C"), { QByteArray("/media/c2", 10) });
        driveOf(QStringLiteral("C"), true, true);
        // loop0's Drive is "/", meaning no drive, so the block is found but there is no follow-up
        // step; 12 bytes count the NUL.
        blockOf(QStringLiteral("loop0"), QStringLiteral("/"), { QByteArray("/media/loop", 12) });
        // An empty optional means no block lists the mount point; otherwise the plan gives the
        // block path and the step to take after unmounting.
        const auto plan = Platform::UDisks::ejectPlan(objects, mountPoint.toUtf8());
        QCOMPARE(plan.has_value(), found);
        if (!plan)
            return;
        QCOMPARE(plan->block, udisks + QStringLiteral("/block_devices/") + blockName);
        QCOMPARE(int(plan->then), then);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(PanelEjectTest)
#include "tst_paneleject.moc"
