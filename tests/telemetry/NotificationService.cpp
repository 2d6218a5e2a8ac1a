/*
 * Runs a private dbus-daemon as a child process and answers the notification interface on it as a
 * virtual object at the standard path. start() must succeed before serve() or any message
 * handling, because serve() looks the connection up by the fixed connection name that start()
 * creates. Each well-formed Notify is appended to `calls` and answered with a fresh id.
 * GetCapabilities answers `capabilities`, or an error while `failing` is set. The destructor drops
 * the named connection before stopping the daemon.
 */
#include "tests/telemetry/NotificationService.h"

#include "tests/support/TestEnv.h"

#include <QDBusArgument>
#include <QDBusMessage>

namespace {

const QString name = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString connectionName = QStringLiteral("notification-server");

} // namespace

NotificationService::~NotificationService()
{
    // `m_address` is set only once start() has read the daemon's address, so a service that never
    // started has no named connection to drop.
    if (!m_address.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName);
    m_daemon.terminate();
    m_daemon.waitForFinished(5000);
}

bool NotificationService::start()
{
    // With --nofork the daemon stays this QProcess's own child, so terminate() reaches it;
    // --print-address=1 writes the bus address to its standard output.
    m_daemon.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
            QStringLiteral("--address=unix:path=") + TestEnv::root() + QStringLiteral("/session_bus") });
    if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
        return false;
    // The first line the daemon prints is its address; waitForReadyRead above ensures there is
    // output to read.
    m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, connectionName);
    // A virtual object receives every message sent to the path, which is why handleMessage filters
    // by interface itself.
    return bus.isConnected() && bus.registerVirtualObject(path, this);
}

bool NotificationService::serve(bool on)
{
    QDBusConnection bus = QDBusConnection(connectionName);
    return on ? bus.registerService(name) : bus.unregisterService(name);
}

bool NotificationService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    // Returning false for other interfaces hands the message back to QtDBus instead of answering
    // it here.
    if (message.interface() != name)
        return false;
    if (message.member() == QLatin1String("GetCapabilities")) {
        if (failing)
            return connection.send(message.createErrorReply(QDBusError::NotSupported, QStringLiteral("no")));
        return connection.send(message.createReply(capabilities));
    }
    // Only the exact Notify signature gets past this check, which guarantees the eight arguments
    // and their types that the indexing below relies on.
    if (message.member() != QLatin1String("Notify") || message.signature() != QLatin1String("susssasa{sv}i"))
        return connection.send(message.createErrorReply(QDBusError::InvalidArgs, message.signature()));
    const QVariantList a = message.arguments();
    QVariantMap hints;
    // The a{sv} hints arrive as a QDBusArgument and must be demarshalled; they do not come as a
    // QVariantMap.
    a[6].value<QDBusArgument>() >> hints;
    calls.append({ a[0].toString(), a[1].toUInt(), a[2].toString(), a[3].toString(), a[4].toString(),
        a[5].toStringList(), hints, a[7].toInt() });
    // Pre-increment makes the first id 1 and each later id one higher.
    return connection.send(message.createReply(++m_lastId));
}
