#include "platform/DiskActivity.h"

#include "platform/SystemPaths.h"
#include "platform/linux/KernelText.h"
#include "platform/linux/ProcFiles.h"

#include <QFile>

#include <sys/stat.h>

namespace Platform {
namespace {

// A whole disk has a folder in /sys/block; one backed by hardware has a device there too,
// which loop, RAM, mapped and RAID devices (stacked on the real disks) have not.
bool isPhysicalDisk(const QString& name)
{
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.'))
        return false;
    struct stat info { };
    const QByteArray device
        = QFile::encodeName(systemPath(QStringLiteral("/sys/block/") + name + QStringLiteral("/device")));
    return ::stat(device.constData(), &info) == 0;
}

} // namespace

DiskBytes diskBytes()
{
    constexpr quint64 sector = 512; // the kernel counts 512-byte units whatever the disk's sector
    DiskBytes total;
    for (const KernelText::DiskCounters& disk :
        KernelText::parseDiskStats(ProcFiles::read(systemPath(QStringLiteral("/proc/diskstats"))))) {
        if (!isPhysicalDisk(disk.name))
            continue;
        total.read += disk.sectorsRead * sector;
        total.written += disk.sectorsWritten * sector;
    }
    return total;
}

} // namespace Platform
