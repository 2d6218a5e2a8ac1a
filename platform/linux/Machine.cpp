/*
 * Machine-wide readings: the size and free space of the volume holding a path, physical memory
 * from sysconf, and memory in use from the meminfo fields.
 */
#include "platform/Machine.h"

#include "platform/linux/ProcFiles.h"

#include <QFile>

#include <sys/statvfs.h>
#include <unistd.h>

namespace Platform {

std::optional<VolumeSpace> volumeSpace(const QString& path)
{
    struct statvfs s { };
    if (::statvfs(QFile::encodeName(path).constData(), &s) != 0)
        return std::nullopt;
    // f_blocks and f_bavail are counted in f_frsize units, so f_bsize is only the fallback when
    // f_frsize is 0. f_bavail is the space an unprivileged user may still take.
    const auto unit = static_cast<qint64>(s.f_frsize ? s.f_frsize : s.f_bsize);
    return VolumeSpace { static_cast<qint64>(s.f_blocks) * unit, static_cast<qint64>(s.f_bavail) * unit };
}

quint64 physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    // sysconf returns -1 on failure, which gives 0 here.
    return pages > 0 ? static_cast<quint64>(pages) * pageSize() : 0;
}

quint64 pageSize()
{
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<quint64>(size) : 4096;
}

std::optional<quint64> usedMemory()
{
    const auto info = ProcFiles::meminfo();
    if (!info.contains("MemTotal") || !info.contains("MemAvailable"))
        return std::nullopt;
    const quint64 total = info.value("MemTotal");
    const quint64 available = info.value("MemAvailable");
    // Clamped at 0 so that an available value above the total cannot wrap the unsigned difference.
    return total > available ? total - available : 0;
}

} // namespace Platform
