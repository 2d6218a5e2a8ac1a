// What the app takes from the system bus, with a private bus daemon standing in for it:
// logind's sleep signal (only logind's own counts) and NetworkManager's Wi-Fi network, each
// answered by a connection of the test that owns the service's name.
#include "tests/support/TestEnv.h"

#include "telemetry/FanControl.h"
#include "telemetry/SystemMonitor.h"

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <sys/stat.h>

namespace {

// Builds logind's suspend signal: true before sleeping, false after waking. The signal carries
// whichever connection sends it as its sender, so only the sender tells logind's announcement from
// a copy.
QDBusMessage prepareForSleep(bool starting)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
    signal << starting;
    return signal;
}

// Gives the "mode" field of the request file that FanControl writes under the test's system root.
// It gives an empty string when the file cannot be opened.
QString requestMode()
{
    QFile file(TestEnv::systemRoot() + QStringLiteral("/Users/Shared/Halcyra/fan-request.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("mode")).toString();
}

// NetworkManager's properties as the Wi-Fi question walks them: the active connections, a
// connection's type and access point, the access point's SSID.
class FakeNetworkManager : public QDBusVirtualObject {
public:
    // active answers Get of ActiveConnections, connections holds the GetAll map for each
    // active-connection path, and ssid answers every Get of Ssid.
    QList<QDBusObjectPath> active;
    QHash<QString, QVariantMap> connections;
    QByteArray ssid;

    // No introspection data, so callers must ask for properties by name.
    QString introspect(const QString&) const override { return {}; }
    // Only the Properties interface is handled. For Get, args.value(1) is the property name, since
    // Get takes the interface and then the name. GetAll is answered only for paths stored in
    // connections, whatever interface is asked. Anything else gets an UnknownObject error reply,
    // so a caller gets an answer instead of waiting out a timeout.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.DBus.Properties"))
            return false;
        const QVariantList args = message.arguments();
        QVariant value;
        if (message.member() == QLatin1String("Get") && args.value(1) == QStringLiteral("ActiveConnections"))
            value = QVariant::fromValue(QDBusVariant(QVariant::fromValue(active)));
        else if (message.member() == QLatin1String("GetAll") && connections.contains(message.path()))
            value = connections.value(message.path());
        else if (message.member() == QLatin1String("Get") && args.value(1) == QStringLiteral("Ssid"))
            value = QVariant::fromValue(QDBusVariant(ssid));
        else
            return connection.send(message.createErrorReply(QDBusError::UnknownObject, message.path()));
        // Get answers are wrapped in QDBusVariant because Get returns a variant. GetAll returns
        // the map itself.
        return connection.send(message.createReply(value));
    }
};

} // namespace

// A private dbus-daemon, started once, stands in for the system bus. Each test attaches named
// connections that act as the services the app asks.
class SystemBusTest : public QObject {
    Q_OBJECT

    QProcess m_bus;
    QString m_address;

private slots:
    void initTestCase()
    {
        // The daemon uses the session configuration but listens on a socket under the test root.
        // --print-address=1 writes the bus address to standard output, which is read below.
        m_bus.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                QStringLiteral("--address=unix:path=") + TestEnv::root() + QStringLiteral("/system_bus") });
        QVERIFY(m_bus.waitForStarted(5000));
        // Waits for the address line; m_address is read from it.
        QVERIFY(m_bus.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_bus.readLine().trimmed());
        QVERIFY(!m_address.isEmpty());
        // Before anything in this process touches the system bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
        // requestMode reads the request file under this folder.
        QDir().mkpath(TestEnv::systemRoot() + QStringLiteral("/Users/Shared"));
    }

    void cleanupTestCase()
    {
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }

    void sleepReturnsToAuto()
    {
        // Two separate connections, each with its own unique name. Only logind's connection owns
        // org.freedesktop.login1, so the stranger's signals carry a different sender.
        QDBusConnection logind = QDBusConnection::connectToBus(m_address, QStringLiteral("logind"));
        QDBusConnection stranger = QDBusConnection::connectToBus(m_address, QStringLiteral("stranger"));
        QVERIFY(logind.isConnected() && stranger.isConnected());
        QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));

        FanControl fans({ {}, [] { return std::optional<QString>(); }, true });
        fans.setMode(FanControl::Mode::max);
        fans.apply();
        // Max mode is written to the request file as "manual".
        QCOMPARE(requestMode(), QStringLiteral("manual"));

        // The watcher subscribes in the background: announce until it has heard.
        for (int i = 0; i < 50 && fans.mode() != FanControl::Mode::automatic; ++i) {
            // Sent every 100 ms, at most 50 times, so the watcher has about 5 s to subscribe.
            QVERIFY(logind.send(prepareForSleep(true)));
            QTest::qWait(100);
        }
        QCOMPARE(fans.mode(), FanControl::Mode::automatic);
        QCOMPARE(requestMode(), QStringLiteral("auto"));
        // Going back to auto also stops the heartbeat.
        QVERIFY(!fans.heartbeatRunning());

        // Someone else on the bus using logind's names, and logind's waking up: nothing.
        fans.setMode(FanControl::Mode::strong);
        fans.apply();
        // Same path, interface and member as logind's signal, but from a connection that does not
        // own logind's name.
        QVERIFY(stranger.send(prepareForSleep(true)));
        QVERIFY(logind.send(prepareForSleep(false)));
        // Leaves a second for either signal to reach the watcher before checking that neither one
        // changed anything.
        QTest::qWait(1000);
        QCOMPARE(fans.mode(), FanControl::Mode::strong);
        // The strong mode is still requested as "manual".
        QCOMPARE(requestMode(), QStringLiteral("manual"));
        // Dropping the named connections releases their bus names.
        QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
    }

    void wifiNetworkName()
    {
        // The lookup walks this chain: ActiveConnections, then each connection's Type and
        // SpecificObject, then the Ssid of the access point named by the 802-11-wireless
        // connection.
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("networkmanager"));
        FakeNetworkManager nm;
        const QString root = QStringLiteral("/org/freedesktop/NetworkManager");
        const QDBusObjectPath wired(root + QStringLiteral("/ActiveConnection/1"));
        const QDBusObjectPath wireless(root + QStringLiteral("/ActiveConnection/2"));
        nm.connections.insert(wired.path(),
            { { QStringLiteral("Type"), QStringLiteral("802-3-ethernet") },
                { QStringLiteral("SpecificObject"), QVariant::fromValue(QDBusObjectPath("/")) } });
        nm.connections.insert(wireless.path(),
            { { QStringLiteral("Type"), QStringLiteral("802-11-wireless") },
                { QStringLiteral("SpecificObject"),
                    QVariant::fromValue(QDBusObjectPath(root + QStringLiteral("/AccessPoint/7"))) } });
        nm.active = { wired, wireless };
        // The SSID bytes are the UTF-8 of a non-ASCII name, so the expected text checks that they
        // are decoded as UTF-8.
        nm.ssid = "Café ☕";
        // SubPath makes this one object answer every path below root, including
        // ActiveConnection/1, ActiveConnection/2 and AccessPoint/7.
        QVERIFY(bus.registerVirtualObject(root, &nm, QDBusConnection::SubPath));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.NetworkManager")));

        SystemMonitor monitor;
        monitor.refresh();
        // The monitor's lookup finishes later, so the result is polled for.
        QTRY_COMPARE(monitor.wifi(), std::optional<QString>(QStringLiteral("Café ☕")));

        // Off Wi-Fi: the wired connection alone.
        nm.active = { wired };
        monitor.refresh();
        // With no wireless connection active, there is no name.
        QTRY_COMPARE(monitor.wifi(), std::optional<QString>());
        bus.unregisterService(QStringLiteral("org.freedesktop.NetworkManager"));
        bus.unregisterObject(root, QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(QStringLiteral("networkmanager"));
    }
};

HALCYRA_TEST_MAIN_CORE(SystemBusTest)
#include "tst_systembus.moc"
