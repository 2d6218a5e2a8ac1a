#include "platform/Volumes.h"

#include "platform/PathCodec.h"
#include "platform/SystemPaths.h"
#include "platform/linux/BlockDevices.h"
#include "platform/linux/MountTable.h"
#include "platform/linux/ProcFiles.h"

#include <QDir>
#include <QFileInfo>

#include <sys/statvfs.h>

namespace Platform {
namespace {

// The system's own mounts, which a file manager does not show either: anything hidden, the
// boot partitions, and the snap packages' images.
bool hidden(const QString& path)
{
    if (path.contains(QLatin1String("/.")))
        return true;
    for (const char* system : { "/boot", "/efi", "/snap", "/var/lib/snapd" }) {
        const QLatin1String folder(system);
        if (path == folder || path.startsWith(folder + u'/'))
            return true;
    }
    return false;
}

// The kernel's name of the device node a source names ("/dev/disk/by-uuid/…" → "sdb1").
QString deviceName(const QByteArray& source)
{
    const QString node = systemPath(decodePath(source));
    const QString resolved = QFileInfo(node).canonicalFilePath();
    return QFileInfo(resolved.isEmpty() ? node : resolved).fileName();
}

// The labels the system gives devices: links named after the label, "\x20" for a space.
QHash<QString, QString> labels()
{
    QHash<QString, QString> out;
    const QDir folder(systemPath(QStringLiteral("/dev/disk/by-label")));
    for (const QFileInfo& link : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = QFileInfo(link.symLinkTarget()).fileName();
        QString label = link.fileName();
        label.replace(QLatin1String("\\x20"), QLatin1String(" "));
        if (!target.isEmpty())
            out.insert(target, label);
    }
    return out;
}

} // namespace

QList<MountedVolume> mountedVolumes()
{
    QList<MountedVolume> volumes;
    std::optional<QHash<QString, QString>> names; // read when a volume first needs one
    const QByteArray table = ProcFiles::read(systemPath(QStringLiteral("/proc/self/mountinfo")));
    for (const MountTable::Entry& entry : MountTable::parse(table)) {
        // Decided from the table alone: only then is the file system asked for its space.
        if (!MountTable::onLocalDevice(entry) || hidden(entry.mountPoint))
            continue;
        struct statvfs space { };
        if (::statvfs(encodePath(entry.mountPoint).constData(), &space) != 0)
            continue;
        const QString device = deviceName(entry.source);
        const BlockDevices::Kind kind = BlockDevices::kind(device);
        if (!names)
            names = labels();
        MountedVolume volume;
        volume.path = entry.mountPoint;
        volume.name = names->value(device);
        volume.ejectable = kind.ejectable;
        volume.removable = kind.removable;
        volume.internal = kind.internal;
        volume.available = qint64(space.f_bavail) * qint64(space.f_frsize);
        volumes.append(volume);
    }
    return volumes;
}

} // namespace Platform
