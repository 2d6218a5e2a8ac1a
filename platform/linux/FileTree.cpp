#include "platform/FileTree.h"

#include <QList>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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
int openFolderOn(int dirFd, const char* name, const Mount& home, int& fd)
{
    fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const auto where = mountOf(fd);
    if (!where || !(*where == home)) {
        ::close(fd);
        fd = -1;
        return where ? EXDEV : errno;
    }
    return 0;
}

int removeAt(int dirFd, const char* name, const Mount& home)
{
    struct stat st { };
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT ? 0 : errno;
    int fd = -1;
    int error = openFolderOn(dirFd, name, home, fd);
    if (error == EXDEV)
        return error; // another file system: left whole
    if (fd >= 0) {
        Listing listing(fd);
        while (const char* child = listing.valid() ? listing.next() : nullptr) {
            const int failed = removeAt(listing.fd(), child, home);
            if (!error)
                error = failed;
        }
    }
    if (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT)
        return 0;
    return error ? error : errno;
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

int giveAt(int dirFd, const char* name, uid_t uid, const Mount& home, const FileId* expected = nullptr)
{
    // The very file looked at is the one changed: a name swapped in between is never followed.
    const UniqueFd item(::openat(dirFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!item.valid())
        return errno;
    struct stat st { };
    if (::fstat(item.get(), &st) != 0)
        return errno;
    if (expected && (st.st_dev != expected->device || st.st_ino != expected->inode))
        return ESTALE;
    if (!mayGive(st, uid))
        return 0;
    if (!S_ISDIR(st.st_mode))
        return ::fchownat(item.get(), "", uid, gid_t(-1), AT_EMPTY_PATH) == 0 ? 0 : errno;
    int fd = -1;
    int error = openFolderOn(item.get(), ".", home, fd);
    if (fd < 0)
        return error;
    Listing listing(fd);
    if (::fchownat(listing.fd(), "", uid, gid_t(-1), AT_EMPTY_PATH) != 0)
        error = errno;
    while (const char* child = listing.valid() ? listing.next() : nullptr) {
        const int failed = giveAt(listing.fd(), child, uid, home);
        if (!error)
            error = failed;
    }
    return error;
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

int removeTreeAt(int dirFd, const QByteArray& name)
{
    struct stat st { };
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    const auto home = mountOf(dirFd);
    if (!home)
        return errno;
    return removeAt(dirFd, name.constData(), *home);
}

int giveTreeAt(int dirFd, const QByteArray& name, uid_t uid, FileId moved)
{
    const auto home = mountOf(dirFd);
    if (!home)
        return errno;
    return giveAt(dirFd, name.constData(), uid, *home, &moved);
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
