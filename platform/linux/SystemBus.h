#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// The system bus, connected once per process in the background: connecting asks the bus
// daemon a first question, which must not hold up the GUI thread. And the few ways every
// reading asks a service on it: an asynchronous call and the unpacking of its answer. GUI
// thread.
namespace Platform::SystemBus {

// Runs `ready` on the GUI thread with the connected bus, at once when it is already
// connected, else once connecting has succeeded, and never when there is no bus or `context`
// is gone by then.
void whenConnected(QObject* context, std::function<void(QDBusConnection)> ready);

// The same, and `absent` (on the GUI thread, never from within this call) when there is no
// bus, so that a reading that must answer always does.
void whenConnected(QObject* context, std::function<void(QDBusConnection)> ready, std::function<void()> absent);

// How long a reading waits for a service's answer before it takes the absence of one.
inline constexpr int callTimeoutMs = 5000;

// Sends `call` and hands its first reply argument to `next` on `context`'s thread, or an
// invalid value on an error or a time-out. Nothing comes once `context` is gone.
void ask(QDBusConnection bus, QObject* context, const QDBusMessage& call, std::function<void(QVariant)> next);

// A call of org.freedesktop.DBus.Properties (`method` "Get" or "GetAll") on `path` of `service`.
[[nodiscard]] QDBusMessage propertyCall(
    const QString& service, const QString& path, const QString& method, const QVariantList& arguments);

// A value with its variant wrapping taken off.
[[nodiscard]] QVariant unwrap(const QVariant& value);

// A property map (a{sv}) however it arrived.
[[nodiscard]] QVariantMap properties(const QVariant& value);

// An object path list (ao) however it arrived.
[[nodiscard]] QList<QString> objectPaths(const QVariant& value);

// A list of byte strings (aay) however it arrived: file paths, each ending in a NUL byte.
[[nodiscard]] QList<QByteArray> byteArrays(const QVariant& value);

// An object path (o), "" when the value is not one.
[[nodiscard]] QString objectPath(const QVariant& value);

// What org.freedesktop.DBus.ObjectManager.GetManagedObjects answers (a{oa{sa{sv}}}):
// object path → interface → its properties.
using ManagedObjects = QHash<QString, QHash<QString, QVariantMap>>;
[[nodiscard]] ManagedObjects managedObjects(const QVariant& value);

} // namespace Platform::SystemBus
