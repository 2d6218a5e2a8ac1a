#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>

#include <memory>

// Where a walk over a folder tree may go, told from the kernel's table of mounts alone. Asking a
// mounted file system anything, even the type of its top folder, may hang for ever when it is a
// network or FUSE one whose server is gone, and a virtual one (/proc, /sys) holds nothing that
// takes room on a disk. So every walk (folder sizes, the large-file scan, the disk map's
// children) decides from the table, once, before it touches a mount:
// - it never enters a mount below the folder it walks: it stays on that folder's own file
//   system and mount, as "du -x" does (a bind mount of the same file system included);
// - a folder that is itself the top of a file system no walk enters (isUnwalkableType) is not
//   walked at all.
// Paths are bytes, absolute, as the table writes them. Any thread.
namespace Platform {

// A file system no walk enters: the kernel's virtual ones (proc, sysfs, devtmpfs, cgroup2,
// debugfs, tracefs, securityfs, pstore, bpf, configfs, …), network ones (nfs*, cifs, smb3, 9p,
// …), FUSE ones (fuse, fuse.*) and autofs.
[[nodiscard]] bool isUnwalkableType(const QByteArray& type);

class MountPoints {
public:
    // The mount points below one folder, as a walk from it meets them: paths relative to the
    // folder ("a/b"; "" is the folder itself).
    class Fence {
    public:
        // No mount point below the folder: nothing to look out for.
        [[nodiscard]] bool isEmpty() const { return m_points.isEmpty(); }
        // Whether `relative` is a mount point: the walk leaves it alone, not even asking what
        // it is.
        [[nodiscard]] bool isMountPoint(const QByteArray& relative) const { return m_points.contains(relative); }
        // Whether a mount point lies somewhere below `relative`: only such folders need to look
        // at their entries' names.
        [[nodiscard]] bool leadsToMounts(const QByteArray& relative) const { return m_ways.contains(relative); }
        // `name` in the folder `relative`.
        [[nodiscard]] static QByteArray join(const QByteArray& relative, const QByteArray& name)
        {
            return relative.isEmpty() ? name : relative + '/' + name;
        }

    private:
        friend class MountPoints;
        QSet<QByteArray> m_points;
        QSet<QByteArray> m_ways;
    };

    // The table as it is now. It is kept between calls and read again only once the kernel
    // has reported a mount or an unmount since (a change poll(2) sees on the open table), so a
    // walk may ask at its start for the price of one system call.
    [[nodiscard]] static std::shared_ptr<const MountPoints> current();

    // The table from its text (/proc/self/mountinfo's format).
    [[nodiscard]] static MountPoints fromTable(const QByteArray& mountinfo);

    // Whether the item at `path` is itself the top of a file system no walk enters. Decided
    // without touching the item: its folder is resolved (realpath), its own name kept.
    [[nodiscard]] bool isUnwalkable(const QByteArray& path) const;

    // The mount points below the folder open as `folderFd`, whose place is read from the kernel
    // (/proc/self/fd), never asked of the folder. Empty when it cannot be told.
    [[nodiscard]] Fence below(int folderFd) const;

    // The same for the folder at `path`, with every link in it resolved.
    [[nodiscard]] Fence belowPath(const QByteArray& path) const;

private:
    QList<QByteArray> m_points; // every mount point
    QSet<QByteArray> m_unwalkable; // the tops of file systems no walk enters
    QSet<QByteArray> m_unwalkableNames; // their last names, to answer most paths at once
};

} // namespace Platform
