/*
 * Reads the battery levels of connected Bluetooth devices from BlueZ's object tree.
 * askBluetoothBatteries waits for the system bus, asks org.bluez for GetManagedObjects, and hands
 * the reply to batteries, which turns it into the list. When the bus or the call fails, the answer
 * is nothing rather than an empty list.
 */
#include "platform/linux/BlueZ.h"

#include <QPointer>

#include <algorithm>

namespace Platform {
namespace BlueZ {

QList<BluetoothBattery> batteries(const SystemBus::ManagedObjects& objects)
{
    QList<QString> paths = objects.keys();
    // Sorted, so the list comes in object-path order whatever order the map gives its keys in.
    std::sort(paths.begin(), paths.end());
    QList<BluetoothBattery> found;
    for (const QString& path : paths) {
        const auto& interfaces = objects.value(path);
        const auto device = interfaces.constFind(QStringLiteral("org.bluez.Device1"));
        const auto battery = interfaces.constFind(QStringLiteral("org.bluez.Battery1"));
        // Both interfaces must sit on the same object path: a device without Battery1 reports no
        // level.
        if (device == interfaces.cend() || battery == interfaces.cend())
            continue;
        if (!SystemBus::unwrap(device->value(QStringLiteral("Connected"))).toBool())
            continue;
        bool ok = false;
        const qint64 percent = SystemBus::unwrap(battery->value(QStringLiteral("Percentage"))).toLongLong(&ok);
        // A Percentage that does not convert to a number drops the device.
        if (!ok)
            continue;
        QString name = SystemBus::unwrap(device->value(QStringLiteral("Alias"))).toString();
        // When the Alias is empty the Name is used; both may be empty.
        if (name.isEmpty())
            name = SystemBus::unwrap(device->value(QStringLiteral("Name"))).toString();
        found.append({ name, SystemBus::unwrap(device->value(QStringLiteral("Icon"))).toString(), percent });
    }
    return found;
}

} // namespace BlueZ

void askBluetoothBatteries(QObject* context, std::function<void(std::optional<QList<BluetoothBattery>>)> answer)
{
    const QPointer<QObject> guard(context);
    auto ready = [guard, answer](QDBusConnection bus) {
        // If the context is gone before the bus connects, no answer is given at all.
        if (!guard)
            return;
        const QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"),
            QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"));
        SystemBus::ask(bus, guard, call, [answer](const QVariant& reply) {
            // An invalid reply means the call failed and gives nothing; a valid reply with no
            // connected battery devices gives an empty list.
            if (!reply.isValid())
                answer(std::nullopt);
            else
                answer(BlueZ::batteries(SystemBus::managedObjects(reply)));
        });
    };
    // When no system bus connection comes, the third function answers nothing.
    SystemBus::whenConnected(context, std::move(ready), [answer] { answer(std::nullopt); });
}

} // namespace Platform
