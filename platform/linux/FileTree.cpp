#include "platform/FileTree.h"

#include <QList>

#include <cerrno>
#include <cstddef>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Platform {
namespace {

// Where an open file lies. The mount tells a bind mount of the same file system apart, where
// the kernel reports it (Linux 5.8 and later).
struct Mount {
    dev_t device = 0;
    quint64 id = 0;
    bool hasId = false;

    bool operator==(const Mount& other) const
    {
        return device == other.device && (!hasId || !other.hasId || id == other.id);
    }
};

std::optional<Mount> mountOf(int fd)
{
    struct statx st { };
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &st) != 0)
        return std::nullopt;
    return Mount { makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_mnt_id, (st.stx_mask & STATX_MNT_ID) != 0 };
}

// Lists an open folder, which it takes over.
class Listing {
public:
    explicit Listing(int fd)
        : m_dir(::fdopendir(fd))
    {
        if (!m_dir)
            ::close(fd);
    }
    ~Listing()
    {
        if (m_dir)
            ::closedir(m_dir);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    bool valid() const { return m_dir != nullptr; }
    int fd() const { return ::dirfd(m_dir); }
    // The next name besides "." and "..", or null at the end.
    const char* next()
    {
        while (const dirent* entry = ::readdir(m_dir)) {
            if (!isDotOrDotDot(entry->d_name))
                return entry->d_name;
        }
        return nullptr;
    }

private:
    DIR* m_dir;
};

// Opens the folder `name` in `dirFd` for listing, never through a link, and only when it lies
// on `home`; EXDEV otherwise.
int openFolderOn(int dirFd, const char* name, const Mount& home, UniqueFd& folder)
{
    folder.reset(::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        return errno;
    const auto where = mountOf(folder.get());
    if (!where || !(*where == home)) {
        const int error = where ? EXDEV : errno;
        folder.reset();
        return error;
    }
    return 0;
}

// Which folder an open descriptor is, such that a folder made later never passes for it. Its
// device and inode number alone cannot tell: a file system gives a freed inode number to the
// next file it makes (ext4 at once), and another process of the user may remove a folder and
// have a new one take its number. The file handle can tell: it is what an NFS server hands out
// to name a file for good, so it carries a generation, drawn anew each time the file system
// gives an inode number (ext4, xfs, btrfs and tmpfs do). Nothing that may change while the
// folder stays the same takes part: an overlay that copies a folder up from its lower layer
// gives it a new birth time, and keeps its handle. A file system that gives no handles (ramfs,
// proc, some FUSE ones) gives no proof.
struct FolderId {
    FileId file;
    Mount mount;
    QByteArray handle; // its type, then its bytes; empty where the file system gives none

    // Whether a descriptor found equal to this one is this very folder.
    [[nodiscard]] bool provable() const { return !handle.isEmpty(); }

    bool operator==(const FolderId& other) const
    {
        return file.device == other.file.device && file.inode == other.file.inode && mount == other.mount
            && handle == other.handle;
    }
};

std::optional<FolderId> folderIdOf(int fd)
{
    struct statx st { };
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_MNT_ID, &st) != 0)
        return std::nullopt;
    FolderId id;
    id.file = { makedev(st.stx_dev_major, st.stx_dev_minor), ino_t(st.stx_ino) };
    id.mount = { id.file.device, st.stx_mnt_id, (st.stx_mask & STATX_MNT_ID) != 0 };
    alignas(file_handle) char buffer[sizeof(file_handle) + MAX_HANDLE_SZ] = {};
    auto* handle = ::new (buffer) file_handle {};
    handle->handle_bytes = MAX_HANDLE_SZ;
    int mountId = 0;
    if (::name_to_handle_at(fd, "", handle, &mountId, AT_EMPTY_PATH) == 0) {
        const int type = handle->handle_type;
        id.handle = QByteArray(reinterpret_cast<const char*>(&type), sizeof type)
            + QByteArray(buffer + offsetof(file_handle, f_handle), qsizetype(handle->handle_bytes));
    }
    return id;
}

// How many folders of one walk stay open at once: the deepest ones. A tree may be deeper than
// the process has descriptors (RLIMIT_NOFILE, shared with all else it does), so a folder above
// them is closed, the names it still holds kept, and opened again through ".." of its child
// once that is gone, checked to be the very folder it was (FolderId). A folder that cannot be
// proven the same that way stays open rather than be taken on its inode number: a tree deeper
// than the descriptors allow then fails on that file system (EMFILE), and nothing is ever done
// in another folder.
constexpr size_t openLevels = 32;

// A folder on the way down of a walk, and the names in it still to go through.
class Level {
public:
    Level(QByteArray name, std::unique_ptr<Listing> listing, FolderId id)
        : name(std::move(name))
        , id(std::move(id))
        , m_listing(std::move(listing))
    { }

    QByteArray name; // in the folder above
    FolderId id;
    int error = 0; // the first met in it

    [[nodiscard]] int fd() const { return m_listing ? m_listing->fd() : m_reopened.get(); }
    [[nodiscard]] bool isOpen() const { return fd() >= 0; }

    // The next name to go through; false when none is left.
    bool take(QByteArray& next)
    {
        if (m_listing) {
            const char* entry = m_listing->next();
            next = entry;
            return entry != nullptr;
        }
        if (m_next >= m_rest.size())
            return false;
        next = m_rest[m_next++];
        return true;
    }

    // Gives its descriptor back, keeping the names still to go through; only where it can be
    // proven the very folder when opened again (else it stays open).
    void close()
    {
        if (!id.provable())
            return;
        while (const char* entry = m_listing ? m_listing->next() : nullptr)
            m_rest.append(QByteArray(entry));
        m_listing.reset();
        m_reopened.reset();
    }

    // Opens the folder again from its open child: ".." is the folder the child lies in now, so
    // it must still be this very one, on the same mount; ESTALE when the child was moved out of
    // it meanwhile, or it was removed and another folder took its place.
    int reopen(int childFd)
    {
        UniqueFd fd(::openat(childFd, "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid())
            return errno;
        const auto now = folderIdOf(fd.get());
        if (!now)
            return errno;
        if (!(*now == id))
            return ESTALE;
        m_reopened = std::move(fd);
        return 0;
    }

private:
    std::unique_ptr<Listing> m_listing; // while open from the way down
    UniqueFd m_reopened; // once opened again
    QList<QByteArray> m_rest;
    qsizetype m_next = 0;
};

// What a walk does on its way through a tree.
struct Walk {
    // Deals with `name` in the open folder `dirFd`; to have the walk go through it, hands it
    // back opened for listing in `folder`, and an error then counts as that folder's. The error
    // met, else 0.
    std::function<int(int dirFd, const QByteArray& name, UniqueFd& folder)> entry;
    // Once all in the folder `done` was gone through, with `aboveFd` the folder it lies in:
    // the folder's result for the one above (or for the whole walk, at the top).
    std::function<int(int aboveFd, const Level& done)> leave;
    // Asked before each entry, the first included; true ends the walk there (ECANCELED).
    std::function<bool()> stop;
};

// Goes through `name` in `top` and, depth first and without recursion, through each folder the
// entry action hands back. The item's result: its entry's error when it was no folder gone
// through, else what `leave` made of it; or the error that lost the way back up (ESTALE for a
// folder that is no longer the one left), which ends the walk there.
int walkTree(int top, const QByteArray& name, const Walk& walk)
{
    const auto stopped = [&walk] { return walk.stop && walk.stop(); };
    std::vector<Level> way;
    // The entry's own error, or the one that kept a folder it handed back from being entered.
    const auto visit = [&way, &walk](int dirFd, const QByteArray& entry) {
        UniqueFd folder;
        const int error = walk.entry(dirFd, entry, folder);
        if (!folder.valid())
            return error;
        auto id = folderIdOf(folder.get());
        if (!id)
            return errno;
        auto listing = std::make_unique<Listing>(folder.release());
        if (!listing->valid())
            return errno;
        way.emplace_back(entry, std::move(listing), std::move(*id));
        way.back().error = error;
        return 0;
    };

    if (stopped())
        return ECANCELED;
    int result = visit(top, name);
    QByteArray child;
    while (!way.empty()) {
        const size_t at = way.size() - 1;
        if (way[at].take(child)) {
            if (stopped())
                return ECANCELED;
            const int failed = visit(way[at].fd(), child);
            if (failed && !way[at].error)
                way[at].error = failed;
            if (way.size() > openLevels)
                way[way.size() - 1 - openLevels].close();
            continue;
        }
        const Level done = std::move(way.back());
        way.pop_back();
        if (!way.empty() && !way.back().isOpen()) {
            if (const int lost = way.back().reopen(done.fd()))
                return lost;
        }
        const int kept = walk.leave(way.empty() ? top : way.back().fd(), done);
        if (way.empty())
            result = kept;
        else if (kept && !way.back().error)
            way.back().error = kept;
    }
    return result;
}

// Removes `name` in `dirFd` when it is no folder, or a folder that cannot be entered (an empty
// one still goes); a folder that can is handed back in `folder`, to be emptied first. The
// error that kept the item, else 0.
int removeOrEnter(int dirFd, const QByteArray& name, const Mount& home, UniqueFd& folder)
{
    struct stat st { };
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dirFd, name.constData(), 0) == 0 || errno == ENOENT ? 0 : errno;
    const int error = openFolderOn(dirFd, name.constData(), home, folder);
    if (folder.valid())
        return 0;
    if (error == EXDEV)
        return error; // another file system: left whole
    return ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT ? 0 : error;
}

// What the user may be given back of an entry the move took: root's or already the user's,
// and a folder, a file with no other name, or a link.
bool mayGive(const struct stat& st, uid_t uid)
{
    if (st.st_uid != 0 && st.st_uid != uid)
        return false;
    if (S_ISDIR(st.st_mode))
        return true;
    return (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && st.st_nlink == 1;
}

// Gives `name` in `dirFd` to `uid` where it may be given, looked at and changed through one
// descriptor of its own: a name swapped in between is never followed. A folder given is handed
// back in `folder`, for what it holds to be given in turn. With `expected`, the entry must be
// that very file (else ESTALE, and nothing changes).
int giveOrEnter(int dirFd, const QByteArray& name, uid_t uid, const Mount& home, const std::optional<FileId>& expected,
    UniqueFd& folder)
{
    const UniqueFd item(::openat(dirFd, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!item.valid())
        return errno;
    struct stat st { };
    if (::fstat(item.get(), &st) != 0)
        return errno;
    if (expected && (st.st_dev != expected->device || st.st_ino != expected->inode))
        return ESTALE;
    if (!mayGive(st, uid))
        return 0;
    const auto where = mountOf(item.get());
    if (!where)
        return errno;
    if (!(*where == home))
        return EXDEV; // mounted over a name in the tree: left as it is
    if (!S_ISDIR(st.st_mode))
        return ::fchownat(item.get(), "", uid, gid_t(-1), AT_EMPTY_PATH) == 0 ? 0 : errno;
    folder.reset(::openat(item.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return errno;
    return ::fchownat(folder.get(), "", uid, gid_t(-1), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

bool hasDotDot(const QByteArray& path)
{
    for (const QByteArray& part : path.split('/')) {
        if (part == "..")
            return true;
    }
    return false;
}

} // namespace

UniqueFd openPinnedFolder(const QByteArray& path)
{
    if (!path.startsWith('/') || hasDotDot(path)) {
        errno = EINVAL;
        return UniqueFd();
    }
    struct open_how how { };
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, path.constData(), &how, sizeof how);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
        return UniqueFd(int(fd));
    // A kernel older than 5.6, or a sandbox that refuses the call: one component at a time.
    UniqueFd at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const QByteArray& part : path.split('/')) {
        if (!at.valid() || part.isEmpty() || part == ".")
            continue;
        at.reset(::openat(at.get(), part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return at;
}

int removeTreeAt(int dirFd, const QByteArray& name, const std::function<bool()>& stop)
{
    struct stat st { };
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    const auto home = mountOf(dirFd);
    if (!home)
        return errno;
    Walk removal;
    removal.entry = [&home](int folder, const QByteArray& entry, UniqueFd& enter) {
        return removeOrEnter(folder, entry, *home, enter);
    };
    // An emptied folder goes; when it stays, what kept it.
    removal.leave = [](int above, const Level& done) {
        if (::unlinkat(above, done.name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)
            return 0;
        return done.error ? done.error : errno;
    };
    removal.stop = stop;
    return walkTree(dirFd, name, removal);
}

int giveTreeAt(int dirFd, const QByteArray& name, uid_t uid, FileId moved)
{
    const auto home = mountOf(dirFd);
    if (!home)
        return errno;
    // Only the item itself must be the file moved; below it, whatever it holds by now.
    std::optional<FileId> expected = moved;
    Walk giving;
    giving.entry = [&](int folder, const QByteArray& entry, UniqueFd& enter) {
        return giveOrEnter(folder, entry, uid, *home, std::exchange(expected, std::nullopt), enter);
    };
    giving.leave = [](int, const Level& done) { return done.error; };
    return walkTree(dirFd, name, giving);
}

bool renameNoReplaceAt(int fromDir, const QByteArray& from, int toDir, const QByteArray& to)
{
    if (::renameat2(fromDir, from.constData(), toDir, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat st { };
    if (::fstatat(toDir, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(fromDir, from.constData(), toDir, to.constData()) == 0;
}

} // namespace Platform
