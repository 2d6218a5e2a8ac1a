// The collector's readings from the system's services, with a private bus daemon standing in
// for the system bus and connections of the test owning the services' names: BlueZ's
// devices, UDisks2's disks and NetworkManager's Wi-Fi link, each over real D-Bus messages.
#include "tests/support/TestEnv.h"

#include "telemetry/Collector.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>

namespace {

using Interfaces = QMap<QString, QVariantMap>;
using Objects = QMap<QDBusObjectPath, Interfaces>;

// Answers GetManagedObjects with its tree.
class ObjectManager : public QDBusVirtualObject {
public:
    // The tree handed back whole on every call: object path, then interface name, then that
    // interface's properties, filled by the test before serve() puts it on the bus.
    Objects objects;
    QString introspect(const QString&) const override { return {}; }
    // Every message for the registered path or any path below it lands here; returning send()'s
    // result tells Qt whether the message was dealt with.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Any other method gets an UnknownMethod error reply, so the caller hears back at once
        // instead of waiting for a reply that never comes.
        if (message.member() != QLatin1String("GetManagedObjects"))
            return connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        // Wrapping the map with QVariant::fromValue marshals it as the nested dictionary type,
        // which works only once initTestCase has registered Interfaces and Objects as D-Bus
        // metatypes.
        return connection.send(message.createReply(QVariant::fromValue(objects)));
    }
};

// NetworkManager's properties as the Wi-Fi link is walked: the active connections, the
// wireless one, its access point and its device.
class NetworkManager : public QDBusVirtualObject {
public:
    // Looked up by the message's path on every call, so a test can replace an entry between two
    // probes and the next request sees the new properties.
    QHash<QString, QVariantMap> objects; // path → the properties asked there
    QString introspect(const QString&) const override { return {}; }
    // Answers the Properties interface by member name alone: the interface argument is ignored,
    // and for Get the property name is the second argument.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QVariantList args = message.arguments();
        const QVariantMap props = objects.value(message.path());
        // GetAll returns every property stored at the path, whichever interface was named.
        if (message.member() == QLatin1String("GetAll") && !props.isEmpty())
            return connection.send(message.createReply(props));
        // Get must reply with a variant, hence the QDBusVariant wrapping; a property missing from
        // the path is treated like a missing object.
        if (message.member() == QLatin1String("Get") && props.contains(args.value(1).toString()))
            return connection.send(
                message.createReply(QVariant::fromValue(QDBusVariant(props.value(args.value(1).toString())))));
        return connection.send(message.createErrorReply(QDBusError::UnknownObject, message.path()));
    }
};

// Starts one of the collector's asynchronous probes and spins the event loop until its answer
// arrives; a member such as Collector::wifi converts to the std::function because it takes the
// context and the answer callback.
template <typename T> T waitFor(const std::function<void(QObject*, Collector::Answer<T>)>& ask)
{
    QObject context;
    std::optional<T> answer;
    // The callback writes into the local optional by reference, so it is valid only while waitFor
    // is still running.
    ask(&context, [&](T found) { answer = std::move(found); });
    // Up to 10 s of event processing; with no answer the whole run is aborted rather than
    // returning a made-up T.
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 10000))
        qFatal("no answer");
    return *answer;
}

} // namespace

// Runs the collector against a private dbus-daemon whose address is exported as the system bus,
// each test playing its service on a connection of its own.
class CollectorBusTest : public QObject {
    Q_OBJECT

    QProcess m_bus;
    // The address the daemon printed, used both to open the services' connections and as
    // DBUS_SYSTEM_BUS_ADDRESS for the collector.
    QString m_address;

    // Registers the object with SubPath so every path below it reaches the same object, then
    // claims the name; the caller keeps the object alive and later unregisters the name and
    // disconnects by the same connection name.
    QDBusConnection serve(const QString& name, const QString& service, const QString& path, QDBusVirtualObject* object)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, name);
        // The object goes on before the name, so requests are routed by the time the name is
        // visible; either failure aborts the run.
        if (!bus.registerVirtualObject(path, object, QDBusConnection::SubPath) || !bus.registerService(service))
            qFatal("cannot serve %s", qPrintable(service));
        return bus;
    }

private slots:
    void initTestCase()
    {
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<Objects>();
        qDBusRegisterMetaType<QList<QByteArray>>();
        // --nofork keeps the daemon as this QProcess's child so terminate() reaches it, and
        // --print-address=1 writes its address to standard output for the read below.
        m_bus.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                QStringLiteral("--address=unix:path=") + TestEnv::root() + QStringLiteral("/system_bus") });
        QVERIFY(m_bus.waitForStarted(5000));
        QVERIFY(m_bus.waitForReadyRead(5000));
        // Only the first line is the address; trimmed() drops its newline.
        m_address = QString::fromUtf8(m_bus.readLine().trimmed());
        QVERIFY(!m_address.isEmpty());
        // Before anything in this process touches the system bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
    }

    void cleanupTestCase()
    {
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }

    // No service on the bus: each probe still answers, with nothing.
    void servicesMissing()
    {
        // QtTest runs slots in declaration order, so this runs before any test has claimed a name
        // on the bus.
        QVERIFY(waitFor<QList<BTDevice>>(&Collector::bluetooth).isEmpty());
        QCOMPARE(waitFor<Collector::Smart>(&Collector::smart).status, QStringLiteral("Not Supported"));
        QCOMPARE(waitFor<WiFiDetail>(&Collector::wifi), WiFiDetail());
    }

    void bluetoothDevices()
    {
        ObjectManager bluez;
        // Builds one device object with Device1 and Battery1 interfaces; Percentage is a uchar so
        // it goes out as the D-Bus byte type.
        const auto device = [&](const char* path, const QString& alias, bool connected, int percent) {
            Interfaces& interfaces = bluez.objects[QDBusObjectPath(QString::fromLatin1(path))];
            interfaces.insert(QStringLiteral("org.bluez.Device1"),
                { { QStringLiteral("Alias"), alias }, { QStringLiteral("Connected"), connected },
                    { QStringLiteral("Icon"), QStringLiteral("input-keyboard") } });
            interfaces.insert(QStringLiteral("org.bluez.Battery1"),
                { { QStringLiteral("Percentage"), QVariant::fromValue(uchar(percent)) } });
        };
        device("/org/bluez/hci0/dev_1", QStringLiteral("Magic Keyboard"), true, 64);
        device("/org/bluez/hci0/dev_2", QStringLiteral("AirPods"), true, 20);
        device("/org/bluez/hci0/dev_3", QStringLiteral("Old Mouse"), false, 90);
        bluez.objects[QDBusObjectPath(QStringLiteral("/org/bluez/hci0"))].insert(
            QStringLiteral("org.bluez.Adapter1"), {});
        // A wireless mouse's battery the kernel knows of, and the keyboard's again: added once.
        TestEnv::writeFile(TestEnv::systemRoot() + QStringLiteral("/sys/class/power_supply/hid-1-battery/uevent"),
            "POWER_SUPPLY_SCOPE=Device\nPOWER_SUPPLY_CAPACITY=55\nPOWER_SUPPLY_MODEL_NAME=USB Receiver Mouse\n");
        // The same level as the first device, with a name differing only in case: it is folded
        // into that device rather than listed again.
        TestEnv::writeFile(TestEnv::systemRoot() + QStringLiteral("/sys/class/power_supply/hid-2-battery/uevent"),
            "POWER_SUPPLY_SCOPE=Device\nPOWER_SUPPLY_CAPACITY=64\nPOWER_SUPPLY_MODEL_NAME=magic keyboard\n");
        QDBusConnection bus = serve(QStringLiteral("bluez"), QStringLiteral("org.bluez"), QStringLiteral("/"), &bluez);

        const QList<BTDevice> devices = waitFor<QList<BTDevice>>(&Collector::bluetooth);
        // Three: the two connected BlueZ devices and the mouse known only from the kernel; the
        // disconnected device and the adapter add nothing, and the duplicate keyboard battery is
        // folded.
        QCOMPARE(devices.size(), 3);
        // Sorted by name, so the 20% device comes first; the BlueZ Icon passes through as the
        // second field and its level has an empty label.
        QCOMPARE(
            devices.at(0), (BTDevice { QStringLiteral("AirPods"), QStringLiteral("input-keyboard"), { { {}, 20 } } }));
        QCOMPARE(devices.at(1).name, QStringLiteral("Magic Keyboard"));
        // The kernel-only entry takes its name from POWER_SUPPLY_MODEL_NAME, has no kind, and
        // carries the capacity 55.
        QCOMPARE(devices.at(2), (BTDevice { QStringLiteral("USB Receiver Mouse"), QString(), { { {}, 55 } } }));
        bus.unregisterService(QStringLiteral("org.bluez"));
        QDBusConnection::disconnectFromBus(QStringLiteral("bluez"));
    }

    void diskHealth()
    {
        ObjectManager udisks;
        const QDBusObjectPath drive(QStringLiteral("/org/freedesktop/UDisks2/drives/Samsung_SSD"));
        udisks.objects[drive].insert(QStringLiteral("org.freedesktop.UDisks2.Drive"),
            { { QStringLiteral("Model"), QStringLiteral("Samsung SSD 980 PRO 1TB") },
                { QStringLiteral("Removable"), false } });
        udisks.objects[drive].insert(QStringLiteral("org.freedesktop.UDisks2.NVMe.Controller"),
            { { QStringLiteral("SmartCriticalWarning"), QStringList() } });
        const QDBusObjectPath part(QStringLiteral("/org/freedesktop/UDisks2/block_devices/nvme0n1p2"));
        // The partition's Block.Drive property links it to the drive, and its MountPoints say it
        // is mounted at "/", which picks this drive.
        udisks.objects[part].insert(QStringLiteral("org.freedesktop.UDisks2.Block"),
            { { QStringLiteral("Drive"), QVariant::fromValue(drive) } });
        udisks.objects[part].insert(QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
            { { QStringLiteral("MountPoints"), QVariant::fromValue(QList<QByteArray> { QByteArray("/", 2) }) } });
        QDBusConnection bus = serve(QStringLiteral("udisks"), QStringLiteral("org.freedesktop.UDisks2"),
            QStringLiteral("/org/freedesktop/UDisks2"), &udisks);

        QCOMPARE(waitFor<Collector::Smart>(&Collector::smart),
            (Collector::Smart { QStringLiteral("Verified"), QStringLiteral("Samsung SSD 980 PRO 1TB") }));
        bus.unregisterService(QStringLiteral("org.freedesktop.UDisks2"));
        QDBusConnection::disconnectFromBus(QStringLiteral("udisks"));
    }

    void wifiLink()
    {
        NetworkManager nm;
        const QString root = QStringLiteral("/org/freedesktop/NetworkManager");
        const QDBusObjectPath wired(root + QStringLiteral("/ActiveConnection/1"));
        const QDBusObjectPath wireless(root + QStringLiteral("/ActiveConnection/2"));
        const QDBusObjectPath point(root + QStringLiteral("/AccessPoint/7"));
        const QDBusObjectPath device(root + QStringLiteral("/Devices/3"));
        // The wired connection is listed first, so the collector has to skip it by its Type to
        // find the wireless one.
        nm.objects.insert(root,
            { { QStringLiteral("ActiveConnections"),
                QVariant::fromValue(QList<QDBusObjectPath> { wired, wireless }) } });
        nm.objects.insert(wired.path(), { { QStringLiteral("Type"), QStringLiteral("802-3-ethernet") } });
        nm.objects.insert(wireless.path(),
            { { QStringLiteral("Type"), QStringLiteral("802-11-wireless") },
                { QStringLiteral("SpecificObject"), QVariant::fromValue(point) },
                { QStringLiteral("Devices"), QVariant::fromValue(QList<QDBusObjectPath> { device }) } });
        // Ssid goes out as raw bytes, the UTF-8 of the literal; Frequency is in MHz and Bitrate
        // below in kbit/s.
        nm.objects.insert(point.path(),
            { { QStringLiteral("Ssid"), QByteArray("Café ☕") },
                { QStringLiteral("Frequency"), QVariant::fromValue(5180u) },
                { QStringLiteral("Strength"), QVariant::fromValue(uchar(70)) } });
        nm.objects.insert(device.path(),
            { { QStringLiteral("Interface"), QStringLiteral("wlp2s0") },
                { QStringLiteral("Bitrate"), QVariant::fromValue(866700u) } });
        TestEnv::writeFile(TestEnv::systemRoot() + QStringLiteral("/proc/net/wireless"),
            "Inter-| sta-|   Quality        |   Discarded packets               | Missed | WE\n"
            " face | tus | link level noise |  nwid  crypt   frag  retry   misc | beacon | 22\n"
            "wlp2s0: 0000   60.  -58.  -92        0      0      0      0      0        0\n");
        QDBusConnection bus = serve(QStringLiteral("nm"), QStringLiteral("org.freedesktop.NetworkManager"), root, &nm);

        // 5180 MHz gives channel 36, (5180 − 5000) / 5; 866700 kbit/s gives 866.7 Mbit/s; signal
        // and noise come from the wlp2s0 table row, not the access point's Strength.
        QCOMPARE(waitFor<WiFiDetail>(&Collector::wifi), (WiFiDetail { QStringLiteral("Café ☕"), -58, -92, 866.7, 36 }));

        // Off Wi-Fi: the wired connection alone.
        nm.objects.insert(
            root, { { QStringLiteral("ActiveConnections"), QVariant::fromValue(QList<QDBusObjectPath> { wired }) } });
        // The map is read afresh on each request, so this probe sees only the wired connection and
        // answers with an empty reading.
        QCOMPARE(waitFor<WiFiDetail>(&Collector::wifi), WiFiDetail());
        bus.unregisterService(QStringLiteral("org.freedesktop.NetworkManager"));
        QDBusConnection::disconnectFromBus(QStringLiteral("nm"));
    }
};

HALCYRA_TEST_MAIN_CORE(CollectorBusTest)
#include "tst_collector_bus.moc"
