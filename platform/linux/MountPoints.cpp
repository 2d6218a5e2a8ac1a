#include "platform/MountPoints.h"

#include "platform/PathCodec.h"
#include "platform/UniqueFd.h"
#include "platform/linux/MountTable.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace Platform {
namespace {

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The table kept for the process, read again when the kernel reports a change on it.
class Cache {
public:
    std::shared_ptr<const MountPoints> current()
    {
        // A child made by fork() may find the lock held by a thread it does not have: it reads
        // the table for itself.
        if (::getpid() != m_pid)
            return std::make_shared<const MountPoints>(MountPoints::fromTable(readTable(UniqueFd())));
        const std::lock_guard lock(m_mutex);
        if (!m_table.valid())
            m_table.reset(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
        pollfd changed { m_table.get(), POLLPRI, 0 };
        const bool stale = !m_points || !m_table.valid()
            || (::poll(&changed, 1, 0) > 0 && (changed.revents & (POLLPRI | POLLERR)) != 0);
        if (stale)
            m_points = std::make_shared<const MountPoints>(MountPoints::fromTable(readTable(m_table)));
        return m_points;
    }

private:
    // The whole table, from the start of `fd` (a fresh descriptor when it is not valid).
    static QByteArray readTable(const UniqueFd& fd)
    {
        UniqueFd own;
        int from = fd.get();
        if (from < 0) {
            own.reset(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
            from = own.get();
        }
        QByteArray text;
        if (from < 0 || ::lseek(from, 0, SEEK_SET) != 0)
            return text;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(from, buffer, sizeof buffer);
            if (n > 0)
                text.append(buffer, n);
            else if (n == 0 || errno != EINTR)
                return text;
        }
    }

    const pid_t m_pid = ::getpid();
    std::mutex m_mutex;
    UniqueFd m_table;
    std::shared_ptr<const MountPoints> m_points;
};

std::optional<QByteArray> resolved(const QByteArray& path)
{
    char* real = ::realpath(path.constData(), nullptr);
    if (!real)
        return std::nullopt;
    QByteArray result(real);
    std::free(real);
    return result;
}

} // namespace

bool isUnwalkableType(const QByteArray& type)
{
    static const QSet<QByteArray> types {
        // The kernel's own: they hold nothing that takes room on a disk (/proc/kcore alone
        // claims 128 TB), and some never end.
        "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "debugfs", "tracefs", "securityfs", "pstore", "bpf",
        "configfs", "efivarfs", "fusectl", "mqueue", "hugetlbfs", "binfmt_misc", "nsfs", "rpc_pipefs", "selinuxfs",
        "nfsd", "binder",
        // Network and user-space ones, and autofs, which mounts one on the first look: they may
        // answer slowly, or never.
        "cifs", "smb3", "smbfs", "ncpfs", "9p", "afs", "ceph", "glusterfs", "lustre", "davfs", "coda", "orangefs",
        "fuse", "autofs"
    };
    return types.contains(type) || type.startsWith("nfs") || type.startsWith("fuse.");
}

std::shared_ptr<const MountPoints> MountPoints::current()
{
    static Cache cache;
    return cache.current();
}

MountPoints MountPoints::fromTable(const QByteArray& mountinfo)
{
    MountPoints table;
    for (const MountTable::Entry& entry : MountTable::parse(mountinfo)) {
        const QByteArray point = encodePath(entry.mountPoint);
        table.m_points.append(point);
        if (isUnwalkableType(entry.type)) {
            table.m_unwalkable.insert(point);
            table.m_unwalkableNames.insert(nameOf(point));
        }
    }
    return table;
}

bool MountPoints::isUnwalkable(const QByteArray& path) const
{
    const QByteArray name = nameOf(path);
    if (!m_unwalkableNames.contains(name))
        return false; // no such file system's top has that name: nothing to resolve
    if (path == "/")
        return m_unwalkable.contains(path);
    const auto folder = resolved(parentOf(path));
    return folder && m_unwalkable.contains((*folder == "/" ? QByteArray() : *folder) + '/' + name);
}

MountPoints::Fence MountPoints::belowPath(const QByteArray& top) const
{
    Fence fence;
    const QByteArray prefix = top == "/" ? top : top + '/';
    for (const QByteArray& point : m_points) {
        if (!point.startsWith(prefix) || point.size() == prefix.size())
            continue;
        const QByteArray relative = point.mid(prefix.size());
        fence.m_points.insert(relative);
        // Every folder on the way to it, the top ("") included.
        fence.m_ways.insert(QByteArray());
        for (qsizetype slash = relative.indexOf('/'); slash >= 0; slash = relative.indexOf('/', slash + 1))
            fence.m_ways.insert(relative.left(slash));
    }
    return fence;
}

MountPoints::Fence MountPoints::below(int folderFd) const
{
    char place[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(folderFd);
    const ssize_t n = ::readlink(link.constData(), place, sizeof place);
    if (n <= 0 || size_t(n) >= sizeof place || place[0] != '/')
        return {};
    return belowPath(QByteArray(place, n));
}

} // namespace Platform
