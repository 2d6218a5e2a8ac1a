/*
 * Gives system-bus readings one shared connection, plus helpers that ask a service asynchronously
 * and unpack its reply. A single BusLink, made the first time link() runs, serves both
 * whenConnected overloads. ask sends a message and passes the reply's first argument, or an
 * invalid QVariant, to a callback. The unpackers then turn that QVariant into maps, path lists,
 * byte strings or managed objects. Most of them first strip a QDBusVariant wrapper, then accept
 * either a still-marshalled QDBusArgument or a value Qt has already converted.
 */
#include "platform/linux/SystemBus.h"

#include "platform/linux/BusLink.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace Platform::SystemBus {
namespace {

BusLink& link()
{
    // A function-local static, so both overloads share one link, constructed on first use.
    static BusLink link(QDBusConnection::SystemBus);
    return link;
}

} // namespace

void whenConnected(QObject* context, std::function<void(QDBusConnection)> ready)
{
    link().whenConnected(context, std::move(ready));
}

void whenConnected(QObject* context, std::function<void(QDBusConnection)> ready, std::function<void()> absent)
{
    link().whenConnected(context, std::move(ready), std::move(absent));
}

void ask(QDBusConnection bus, QObject* context, const QDBusMessage& call, std::function<void(QVariant)> next)
{
    // The watcher is parented to context, and context is also the receiver, so the callback cannot
    // run once context is gone.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, callTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [next](QDBusPendingCallWatcher* w) {
        // deleteLater, not delete: this runs inside the watcher's own finished signal.
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        // An error reply, including a time-out after callTimeoutMs, or a reply with no arguments,
        // is handed on as an invalid QVariant.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            next(QVariant());
        else
            next(reply.arguments().first());
    });
}

QDBusMessage propertyCall(
    const QString& service, const QString& path, const QString& method, const QVariantList& arguments)
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), method);
    call.setArguments(arguments);
    return call;
}

QVariant unwrap(const QVariant& value)
{
    // Property values arrive wrapped as a variant (v); a value without that wrapping passes
    // through unchanged.
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

QVariantMap properties(const QVariant& value)
{
    const QVariant inner = unwrap(value);
    // Compound types that Qt has not yet demarshalled arrive as a QDBusArgument; anything else
    // goes through toMap.
    if (inner.canConvert<QDBusArgument>()) {
        QVariantMap map;
        inner.value<QDBusArgument>() >> map;
        return map;
    }
    return inner.toMap();
}

QList<QString> objectPaths(const QVariant& value)
{
    QList<QString> paths;
    const QVariant inner = unwrap(value);
    if (inner.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = inner.value<QDBusArgument>();
        // Anything other than an array yields an empty list rather than reading the stream as the
        // wrong type.
        if (argument.currentType() != QDBusArgument::ArrayType)
            return paths;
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

QList<QByteArray> byteArrays(const QVariant& value)
{
    const QVariant inner = unwrap(value);
    if (inner.canConvert<QDBusArgument>()) {
        QList<QByteArray> list;
        inner.value<QDBusArgument>() >> list;
        return list;
    }
    return inner.value<QList<QByteArray>>();
}

QString objectPath(const QVariant& value)
{
    const QVariant inner = unwrap(value);
    return inner.canConvert<QDBusObjectPath>() ? inner.value<QDBusObjectPath>().path() : QString();
}

ManagedObjects managedObjects(const QVariant& value)
{
    ManagedObjects objects;
    // Unlike the other unpackers, there is no unwrap and no fallback: only the raw
    // GetManagedObjects reply is read.
    if (!value.canConvert<QDBusArgument>())
        return objects;
    const QDBusArgument argument = value.value<QDBusArgument>();
    // Checking the full signature first means the nested begin/end calls below never run on a
    // stream of another shape.
    if (argument.currentSignature() != QLatin1String("a{oa{sa{sv}}}"))
        return objects;
    argument.beginMap();
    while (!argument.atEnd()) {
        QDBusObjectPath path;
        argument.beginMapEntry();
        argument >> path;
        // operator[] creates the path's entry, so an object exposing no interfaces still appears,
        // with an empty hash.
        QHash<QString, QVariantMap>& interfaces = objects[path.path()];
        argument.beginMap();
        while (!argument.atEnd()) {
            QString name;
            QVariantMap props;
            argument.beginMapEntry();
            argument >> name >> props;
            argument.endMapEntry();
            interfaces.insert(name, props);
        }
        argument.endMap();
        argument.endMapEntry();
    }
    argument.endMap();
    return objects;
}

} // namespace Platform::SystemBus
