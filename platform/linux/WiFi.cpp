#include "platform/WiFi.h"

#include "platform/linux/SystemBus.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <QVariantMap>

#include <memory>

// NetworkManager knows the network: its active connections, the wireless one's access point,
// and that access point's SSID, each asked with an asynchronous call.
namespace Platform {
namespace {

const QString service = QStringLiteral("org.freedesktop.NetworkManager");
using Answer = std::function<void(std::optional<QString>)>;

QDBusMessage propertyCall(const QString& path, const QString& method, const QVariantList& arguments)
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), method);
    call.setArguments(arguments);
    return call;
}

// Sends `call` and hands its first reply argument to `next`, or nothing on an error.
void ask(QDBusConnection bus, QObject* context, const QDBusMessage& call, std::function<void(QVariant)> next)
{
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [next](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            next(QVariant());
        else
            next(reply.arguments().first());
    });
}

QVariant unwrap(const QVariant& value)
{
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

QList<QString> objectPaths(const QVariant& value)
{
    QList<QString> paths;
    const QVariant inner = unwrap(value);
    if (inner.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = inner.value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QDBusObjectPath path;
            argument >> path;
            paths.append(path.path());
        }
        argument.endArray();
    } else {
        for (const QDBusObjectPath& path : inner.value<QList<QDBusObjectPath>>())
            paths.append(path.path());
    }
    return paths;
}

QVariantMap properties(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>()) {
        QVariantMap map;
        value.value<QDBusArgument>() >> map;
        return map;
    }
    return value.toMap();
}

// Looks at the active connections from `index` on; the first wireless one gives the answer.
void tryConnection(
    QDBusConnection bus, QObject* context, std::shared_ptr<QList<QString>> paths, int index, Answer answer)
{
    if (index >= paths->size()) {
        answer(std::nullopt);
        return;
    }
    const QVariantList arguments { QStringLiteral("org.freedesktop.NetworkManager.Connection.Active") };
    ask(bus, context, propertyCall(paths->at(index), QStringLiteral("GetAll"), arguments), [=](const QVariant& reply) {
        const QVariantMap active = properties(reply);
        if (active.value(QStringLiteral("Type")).toString() != QLatin1String("802-11-wireless")) {
            tryConnection(bus, context, paths, index + 1, answer);
            return;
        }
        const QString point = active.value(QStringLiteral("SpecificObject")).value<QDBusObjectPath>().path();
        const QVariantList what { QStringLiteral("org.freedesktop.NetworkManager.AccessPoint"),
            QStringLiteral("Ssid") };
        ask(bus, context, propertyCall(point, QStringLiteral("Get"), what), [answer](const QVariant& ssid) {
            const QByteArray name = unwrap(ssid).toByteArray();
            answer(name.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromUtf8(name)));
        });
    });
}

} // namespace

void askWiFiNetworkName(QObject* context, std::function<void(std::optional<QString>)> answer)
{
    const QPointer<QObject> guard(context);
    // Without a bus the question is never answered: the name stays as it was, absent.
    SystemBus::whenConnected(context, [guard, answer = std::move(answer)](QDBusConnection bus) {
        if (!guard)
            return;
        const QVariantList arguments { service, QStringLiteral("ActiveConnections") };
        ask(bus, guard,
            propertyCall(QStringLiteral("/org/freedesktop/NetworkManager"), QStringLiteral("Get"), arguments),
            [bus, guard, answer](const QVariant& reply) {
                if (guard)
                    tryConnection(bus, guard, std::make_shared<QList<QString>>(objectPaths(reply)), 0, answer);
            });
    });
}

} // namespace Platform
