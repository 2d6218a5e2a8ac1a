#include "platform/Notifications.h"

#include "platform/linux/SessionBus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>

// A notification server that announces "body-markup" reads every body as markup: a device
// name or an address from outside could then show as a link or an image, or hide the rest of
// the text. Bodies are escaped for such servers, and for those that cannot say what they do.
namespace Platform {
namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(service, path, service, method);
}

QDBusMessage notifyCall(const Notification& n, bool escape)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(n.banner ? 1 : 0)));
    if (n.sound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    QDBusMessage message = call(QStringLiteral("Notify"));
    // app name, id to replace (none), icon, summary, body, actions, hints, time-out (server's).
    message << n.appName << uint(0) << QString() << n.title << (escape ? n.body.toHtmlEscaped() : n.body)
            << QStringList() << hints << int(-1);
    return message;
}

// Whether the server reads bodies as plain text: only when it says so. Asked anew for every
// notification, as the server may have been replaced since; answers come back in the order
// asked, so notifications keep theirs.
bool readsPlainText(const QDBusMessage& capabilities)
{
    return capabilities.type() == QDBusMessage::ReplyMessage && !capabilities.arguments().isEmpty()
        && !capabilities.arguments().first().toStringList().contains(QStringLiteral("body-markup"));
}

QObject* context()
{
    return QCoreApplication::instance();
}

} // namespace

void prepareNotifications()
{
    SessionBus::whenConnected(context(), [](QDBusConnection) {});
}

void postNotification(const Notification& notification)
{
    SessionBus::whenConnected(context(), [notification](QDBusConnection bus) {
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call(QStringLiteral("GetCapabilities"))), context());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context(),
            [bus, notification](QDBusPendingCallWatcher* w) mutable {
                w->deleteLater();
                bus.send(notifyCall(notification, !readsPlainText(w->reply())));
            });
    });
}

void requestNotificationPermission() { }

} // namespace Platform
