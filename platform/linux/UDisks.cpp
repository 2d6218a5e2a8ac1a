#include "platform/linux/UDisks.h"

#include <QDBusArgument>
#include <QPointer>

#include <algorithm>

namespace Platform {
namespace UDisks {
namespace {

const QString driveInterface = QStringLiteral("org.freedesktop.UDisks2.Drive");

QList<QByteArray> byteArrays(const QVariant& value)
{
    const QVariant inner = SystemBus::unwrap(value);
    if (inner.canConvert<QDBusArgument>()) {
        QList<QByteArray> list;
        inner.value<QDBusArgument>() >> list;
        return list;
    }
    return inner.value<QList<QByteArray>>();
}

// The drive whose block device (or one of its partitions) is mounted at "/".
QString rootDrive(const SystemBus::ManagedObjects& objects)
{
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const QVariantMap filesystem = it->value(QStringLiteral("org.freedesktop.UDisks2.Filesystem"));
        const QList<QByteArray> mounts = byteArrays(filesystem.value(QStringLiteral("MountPoints")));
        const bool root = std::any_of(mounts.cbegin(), mounts.cend(),
            [](const QByteArray& mount) { return mount == "/" || mount == QByteArray("/", 2); });
        if (!root)
            continue;
        const QString drive = SystemBus::objectPath(
            it->value(QStringLiteral("org.freedesktop.UDisks2.Block")).value(QStringLiteral("Drive")));
        if (objects.value(drive).contains(driveInterface))
            return drive;
    }
    return {};
}

QString firstFixedDrive(const SystemBus::ManagedObjects& objects)
{
    QList<QString> paths = objects.keys();
    std::sort(paths.begin(), paths.end());
    for (const QString& path : paths) {
        const auto drive = objects.value(path).constFind(driveInterface);
        if (drive == objects.value(path).cend())
            continue;
        const bool removable = SystemBus::unwrap(drive->value(QStringLiteral("Removable"))).toBool()
            || SystemBus::unwrap(drive->value(QStringLiteral("Ejectable"))).toBool();
        if (!removable)
            return path;
    }
    return {};
}

QString statusOf(const QHash<QString, QVariantMap>& drive)
{
    if (const auto ata = drive.constFind(QStringLiteral("org.freedesktop.UDisks2.Drive.Ata")); ata != drive.cend()) {
        if (!SystemBus::unwrap(ata->value(QStringLiteral("SmartSupported"))).toBool())
            return QStringLiteral("Not Supported");
        return SystemBus::unwrap(ata->value(QStringLiteral("SmartFailing"))).toBool() ? QStringLiteral("Failing")
                                                                                      : QStringLiteral("Verified");
    }
    const auto nvme = drive.constFind(QStringLiteral("org.freedesktop.UDisks2.NVMe.Controller"));
    if (nvme == drive.cend() || !nvme->contains(QStringLiteral("SmartCriticalWarning")))
        return QStringLiteral("Not Supported");
    const QStringList warnings = SystemBus::unwrap(nvme->value(QStringLiteral("SmartCriticalWarning"))).toStringList();
    return warnings.isEmpty() ? QStringLiteral("Verified") : QStringLiteral("Failing");
}

} // namespace

DiskHealth health(const SystemBus::ManagedObjects& objects)
{
    QString path = rootDrive(objects);
    if (path.isEmpty())
        path = firstFixedDrive(objects);
    DiskHealth found;
    if (path.isEmpty())
        return found;
    const QHash<QString, QVariantMap> drive = objects.value(path);
    found.status = statusOf(drive);
    const QString model
        = SystemBus::unwrap(drive.value(driveInterface).value(QStringLiteral("Model"))).toString().trimmed();
    if (!model.isEmpty())
        found.model = model;
    return found;
}

} // namespace UDisks

void askDiskHealth(QObject* context, std::function<void(DiskHealth)> answer)
{
    const QPointer<QObject> guard(context);
    auto ready = [guard, answer](QDBusConnection bus) {
        if (!guard)
            return;
        const QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.UDisks2"),
            QStringLiteral("/org/freedesktop/UDisks2"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
            QStringLiteral("GetManagedObjects"));
        SystemBus::ask(bus, guard, call,
            [answer](const QVariant& reply) { answer(UDisks::health(SystemBus::managedObjects(reply))); });
    };
    SystemBus::whenConnected(context, std::move(ready), [answer] { answer(DiskHealth()); });
}

} // namespace Platform
