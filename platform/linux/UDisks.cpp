/*
 * Reads UDisks2's object tree, the managed objects SystemBus has parsed, to pick one disk and
 * report its SMART state, and to plan how a mounted volume is ejected. health first tries the
 * drive under the root file system and then a fixed drive, and statusOf reads that drive's ATA or
 * NVMe SMART properties. ejectPlan finds the block object mounted at a path, then its drive, and
 * chooses eject or power-off only when no sibling file system of that drive is still mounted.
 * askDiskHealth waits for the system bus, calls GetManagedObjects and passes the reply through
 * health to the caller.
 */
#include "platform/linux/UDisks.h"

#include <QPointer>

#include <algorithm>

namespace Platform {
namespace UDisks {
namespace {

// Used both to test that an object path is a drive and to read that drive's properties.
const QString driveInterface = QStringLiteral("org.freedesktop.UDisks2.Drive");

// The drive whose block device (or one of its partitions) is mounted at "/".
QString rootDrive(const SystemBus::ManagedObjects& objects)
{
    // Objects are visited in hash order; the first file system mounted at "/" whose drive exists
    // in the tree wins.
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const QVariantMap filesystem = it->value(QStringLiteral("org.freedesktop.UDisks2.Filesystem"));
        const QList<QByteArray> mounts = SystemBus::byteArrays(filesystem.value(QStringLiteral("MountPoints")));
        // Matches the bare "/" as well as "/" followed by the closing NUL the service appends.
        const bool root = std::any_of(mounts.cbegin(), mounts.cend(),
            [](const QByteArray& mount) { return mount == "/" || mount == QByteArray("/", 2); });
        if (!root)
            continue;
        const QString drive = SystemBus::objectPath(
            it->value(QStringLiteral("org.freedesktop.UDisks2.Block")).value(QStringLiteral("Drive")));
        // A Drive property of "/" or a path missing from the tree does not count, so the search
        // goes on to any other object mounted at "/".
        if (objects.value(drive).contains(driveInterface))
            return drive;
    }
    return {};
}

// A drive with neither Removable nor Ejectable set; paths are sorted first so the choice does not
// follow hash order.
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

// ATA is checked before NVMe: an ATA drive without SmartSupported is "Not Supported", otherwise
// SmartFailing picks "Failing" or "Verified". A drive with neither interface, or NVMe without
// SmartCriticalWarning, is "Not Supported".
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
    // An empty warning list means "Verified"; one entry or more means "Failing".
    const QStringList warnings = SystemBus::unwrap(nvme->value(QStringLiteral("SmartCriticalWarning"))).toStringList();
    return warnings.isEmpty() ? QStringLiteral("Verified") : QStringLiteral("Failing");
}

// A mount point as the service lists it: the path's bytes and a closing NUL.
bool samePath(QByteArray listed, const QByteArray& path)
{
    // Every trailing NUL is dropped, so "/media/x" plus a NUL equals "/media/x"; `path` itself is
    // compared unchanged and must come without one.
    while (listed.endsWith('\0'))
        listed.chop(1);
    return listed == path;
}

QList<QByteArray> mountPoints(const QHash<QString, QVariantMap>& object)
{
    const auto filesystem = object.constFind(QStringLiteral("org.freedesktop.UDisks2.Filesystem"));
    // An object without a Filesystem interface gives the same empty list as an unmounted file
    // system.
    if (filesystem == object.cend())
        return {};
    return SystemBus::byteArrays(filesystem->value(QStringLiteral("MountPoints")));
}

QString driveOf(const QHash<QString, QVariantMap>& object)
{
    const QString drive = SystemBus::objectPath(
        object.value(QStringLiteral("org.freedesktop.UDisks2.Block")).value(QStringLiteral("Drive")));
    // The service names "/" when a block has no drive; it becomes "" so callers only need isEmpty.
    return drive == QLatin1String("/") ? QString() : drive;
}

} // namespace

std::optional<EjectPlan> ejectPlan(const SystemBus::ManagedObjects& objects, const QByteArray& mountPoint)
{
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const QList<QByteArray> mounts = mountPoints(*it);
        if (std::none_of(mounts.cbegin(), mounts.cend(), [&](const QByteArray& m) { return samePath(m, mountPoint); }))
            continue;
        // By default the plan only unmounts; `then` is raised below only when the drive may go.
        EjectPlan plan { it.key(), driveOf(*it), EjectPlan::Then::nothing };
        const QVariantMap drive = objects.value(plan.drive).value(driveInterface);
        // No drive, or a drive path the tree does not hold: unmounting is all there is to do.
        if (plan.drive.isEmpty() || !objects.value(plan.drive).contains(driveInterface))
            return plan;
        // Another file system of the same drive still in use keeps the drive where it is.
        for (auto other = objects.cbegin(); other != objects.cend(); ++other) {
            // Skips the block being ejected. For example, with sdb1 and sdb2 both mounted,
            // ejecting sdb1's mount point leaves `then` as nothing.
            if (other.key() != plan.block && driveOf(*other) == plan.drive && !mountPoints(*other).isEmpty())
                return plan;
        }
        // Eject wins when a drive reports both Ejectable and CanPowerOff.
        if (SystemBus::unwrap(drive.value(QStringLiteral("Ejectable"))).toBool())
            plan.then = EjectPlan::Then::eject;
        else if (SystemBus::unwrap(drive.value(QStringLiteral("CanPowerOff"))).toBool())
            plan.then = EjectPlan::Then::powerOff;
        return plan;
    }
    // No object lists this mount point.
    return std::nullopt;
}

DiskHealth health(const SystemBus::ManagedObjects& objects)
{
    // The root disk first; only when none is found, the first fixed disk.
    QString path = rootDrive(objects);
    if (path.isEmpty())
        path = firstFixedDrive(objects);
    DiskHealth found;
    // No drive at all: the default DiskHealth goes back.
    if (path.isEmpty())
        return found;
    const QHash<QString, QVariantMap> drive = objects.value(path);
    found.status = statusOf(drive);
    const QString model
        = SystemBus::unwrap(drive.value(driveInterface).value(QStringLiteral("Model"))).toString().trimmed();
    // A blank or all-space model leaves the default model in place.
    if (!model.isEmpty())
        found.model = model;
    return found;
}

} // namespace UDisks

void askDiskHealth(QObject* context, std::function<void(DiskHealth)> answer)
{
    // The connect and the reply come later; the QPointer lets each step see whether the context
    // has been destroyed, in which case `answer` is not called from here.
    const QPointer<QObject> guard(context);
    auto ready = [guard, answer](QDBusConnection bus) {
        if (!guard)
            return;
        const QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.UDisks2"),
            QStringLiteral("/org/freedesktop/UDisks2"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
            QStringLiteral("GetManagedObjects"));
        // The reply is parsed into managed objects and reduced to one DiskHealth before `answer`
        // sees it.
        SystemBus::ask(bus, guard, call,
            [answer](const QVariant& reply) { answer(UDisks::health(SystemBus::managedObjects(reply))); });
    };
    // Without a system bus the caller still gets an answer: an empty DiskHealth.
    SystemBus::whenConnected(context, std::move(ready), [answer] { answer(DiskHealth()); });
}

} // namespace Platform
