#include "platform/Volumes.h"

#include "platform/SystemPaths.h"
#include "platform/linux/BlockDevices.h"

#include <QFileInfo>
#include <QStorageInfo>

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

} // namespace

QList<MountedVolume> mountedVolumes()
{
    QList<MountedVolume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        // Only file systems on a block device: proc, tmpfs, cgroups and the like have none.
        const QByteArray device = storage.device();
        if (!storage.isValid() || !storage.isReady() || !device.startsWith("/dev/") || hidden(storage.rootPath()))
            continue;
        const QString node = QFileInfo(QFile::decodeName(device)).canonicalFilePath();
        const BlockDevices::Kind kind = BlockDevices::kind(QFileInfo(node).fileName());
        MountedVolume volume;
        volume.path = storage.rootPath();
        volume.name = storage.name();
        volume.ejectable = kind.ejectable;
        volume.removable = kind.removable;
        volume.internal = kind.internal;
        volume.available
            = storage.bytesAvailable() >= 0 ? std::optional<qint64>(storage.bytesAvailable()) : std::nullopt;
        volumes.append(volume);
    }
    return volumes;
}

} // namespace Platform
