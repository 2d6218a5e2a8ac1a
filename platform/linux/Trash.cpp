#include "platform/Trash.h"

#include "platform/FileTree.h"
#include "platform/PathCodec.h"
#include "platform/SystemPaths.h"
#include "platform/UniqueFd.h"

#include <QDateTime>
#include <QDir>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The freedesktop.org Trash: the item moves into Trash/files under a unique name, and
// Trash/info/<name>.trashinfo records where it came from and when. Every Trash is written
// here, byte-exact: Qt's moveToTrash goes through its lossy file-name codec, writes the
// volumes' records without percent-encoding, and, in 6.4, "succeeds" into ./files when
// ~/.local/share is missing. The home Trash takes what lies on its own file system; an item
// on another volume goes to that volume's $topdir/.Trash/$uid or $topdir/.Trash-$uid, as the
// freedesktop rules say. Trash folders are made 0700: nobody else may list them.
namespace Platform {
namespace {

// One Trash: its two folders, open, and the folder that a relative original path in its
// records is taken from (empty where the records hold absolute paths: the home Trash, a volume
// at "/"). Every step works relative to the open folders, checked once: a folder swapped for a
// link after the check is never followed.
struct TrashDir {
    UniqueFd files;
    UniqueFd info;
    QByteArray filesPath;
    QByteArray top;
};

// The path with every link resolved; nothing when something on the way is missing.
std::optional<QByteArray> resolvedPath(const QByteArray& path)
{
    char* real = ::realpath(path.constData(), nullptr);
    if (!real)
        return std::nullopt;
    QByteArray resolved(real);
    std::free(real);
    return resolved;
}

bool exists(int dirFd, const QByteArray& name)
{
    struct stat st { };
    return ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray baseName(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

// Where the item really is: its folder with every link resolved, then its own name (a link
// there is itself). Nothing when the folder cannot be resolved.
std::optional<QByteArray> realPlace(const QByteArray& path)
{
    if (path == "/")
        return path;
    const QByteArray name = baseName(path);
    if (name.isEmpty())
        return std::nullopt;
    const auto folder = resolvedPath(parentOf(path));
    if (!folder)
        return std::nullopt;
    return (*folder == "/" ? QByteArray() : *folder) + '/' + name;
}

// Whether `path` is the top of the mount it lies on, as topOf() tells it.
bool isMountTop(const QByteArray& path)
{
    struct stat st { };
    struct stat above { };
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return path == "/" || ::lstat(parentOf(path).constData(), &above) != 0 || above.st_dev != st.st_dev;
}

// Whether the folder at the real place `path` is one of the user's Trashes: the home one
// (`home`, resolved), or a volume's $topdir/.Trash-$uid or $topdir/.Trash/$uid.
bool isTrashRoot(const QByteArray& path, const QByteArray& home)
{
    if (path == home)
        return true;
    const QByteArray uid = QByteArray::number(::geteuid());
    const QByteArray name = baseName(path);
    const QByteArray folder = parentOf(path);
    if (name == ".Trash-" + uid)
        return isMountTop(folder);
    return name == uid && baseName(folder) == ".Trash" && isMountTop(parentOf(folder));
}

// The home Trash's own folder, resolved when it exists.
QByteArray homeTrashRoot()
{
    const QByteArray trash = encodePath(QDir::cleanPath(dataHome() + QStringLiteral("/Trash")));
    return resolvedPath(trash).value_or(trash);
}

bool isTrashFolderAt(const QByteArray& path, const QByteArray& home)
{
    if (isTrashRoot(path, home))
        return true;
    const QByteArray name = baseName(path);
    return (name == "files" || name == "info" || name == "expunged") && isTrashRoot(parentOf(path), home);
}

// Whether the real place `path` lies in the files/ folder of one of the user's Trashes.
bool isInTrash(const QByteArray& path, const QByteArray& home)
{
    for (QByteArray folder = parentOf(path); folder != "/"; folder = parentOf(folder)) {
        if (baseName(folder) == "files" && isTrashRoot(parentOf(folder), home))
            return true;
    }
    return false;
}

// mkdir -p, each missing folder private to the user.
bool makePrivateFolders(const QByteArray& path)
{
    for (qsizetype slash = path.indexOf('/', 1); slash >= 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0700);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st { };
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder `name` in `dirFd`, made private to the user when missing, and open when it is a
// folder of the user's own that nobody else may write to, not a link: the only kind a Trash on
// a shared volume may be. Its owner and mode are read from the descriptor that is then used.
UniqueFd openOwnFolder(int dirFd, const char* name)
{
    if (::mkdirat(dirFd, name, 0700) != 0 && errno != EEXIST)
        return UniqueFd();
    UniqueFd folder(::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st { };
    if (!folder.valid() || ::fstat(folder.get(), &st) != 0 || st.st_uid != ::geteuid()
        || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return UniqueFd();
    return folder;
}

// Opens files/ and info/ of the Trash folder `trash`, making them when missing.
std::optional<TrashDir> openTrash(int trash, const QByteArray& trashPath, const QByteArray& top)
{
    UniqueFd files = openOwnFolder(trash, "files");
    UniqueFd info = openOwnFolder(trash, "info");
    if (!files.valid() || !info.valid())
        return std::nullopt;
    return TrashDir { std::move(files), std::move(info), trashPath + "/files", top };
}

std::optional<TrashDir> homeTrash()
{
    const QByteArray files = encodePath(trashFilesFolder());
    const QByteArray info = encodePath(trashInfoFolder());
    if (!makePrivateFolders(files) || !makePrivateFolders(info))
        return std::nullopt;
    UniqueFd filesFd(::open(files.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    UniqueFd infoFd(::open(info.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!filesFd.valid() || !infoFd.valid())
        return std::nullopt;
    return TrashDir { std::move(filesFd), std::move(infoFd), files, {} };
}

// The device of the folder that holds (or would hold) the home Trash.
std::optional<dev_t> homeTrashDevice()
{
    QByteArray path = encodePath(trashFilesFolder());
    struct stat st { };
    while (::stat(path.constData(), &st) != 0) {
        if (path == "/")
            return std::nullopt;
        path = parentOf(path);
    }
    return st.st_dev;
}

// The top of the mount that holds `path` (an item on `device`): the highest folder at or
// above it on the same device; the item itself when it is a mount point.
QByteArray topOf(const QByteArray& path, dev_t device)
{
    QByteArray top = path;
    struct stat st { };
    while (top != "/" && ::lstat(parentOf(top).constData(), &st) == 0 && st.st_dev == device)
        top = parentOf(top);
    return top;
}

// A shared $topdir/.Trash counts only when it is a real folder with the sticky bit, so that
// users cannot touch each other's folders in it, and belongs to root or to whoever owns the
// volume's top: anyone else could swap the folders in it.
bool isSharedTrash(int topFd, const struct stat& shared)
{
    struct stat top { };
    return S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX) && ::fstat(topFd, &top) == 0
        && (shared.st_uid == 0 || shared.st_uid == top.st_uid);
}

std::optional<TrashDir> volumeTrash(const QByteArray& top)
{
    const QByteArray base = top == "/" ? QByteArray() : top;
    const QByteArray uid = QByteArray::number(::geteuid());
    const UniqueFd topFd(::open(top.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!topFd.valid())
        return std::nullopt;
    const UniqueFd shared(::openat(topFd.get(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st { };
    if (shared.valid() && ::fstat(shared.get(), &st) == 0 && isSharedTrash(topFd.get(), st)) {
        const UniqueFd own = openOwnFolder(shared.get(), uid.constData());
        if (own.valid()) {
            if (auto trash = openTrash(own.get(), base + "/.Trash/" + uid, base))
                return trash;
        }
    }
    const UniqueFd own = openOwnFolder(topFd.get(), (".Trash-" + uid).constData());
    if (!own.valid())
        return std::nullopt;
    return openTrash(own.get(), base + "/.Trash-" + uid, base);
}

QByteArray infoRecord(const QByteArray& originalPath)
{
    return "[Trash Info]\nPath=" + originalPath.toPercentEncoding("/")
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toLatin1() + '\n';
}

// Writes a new record exclusively; EEXIST is left in errno for the caller.
bool writeRecord(int infoFd, const QByteArray& name, const QByteArray& record)
{
    const UniqueFd fd(::openat(infoFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        return false;
    const bool written = writeAll(fd.get(), record);
    if (!written)
        ::unlinkat(infoFd, name.constData(), 0);
    return written;
}

// Creates info/<name>.trashinfo exclusively for the first free name; the exclusive create
// is what reserves the name in files/ too.
std::optional<QByteArray> reserveName(const TrashDir& trash, const QByteArray& wanted, const QByteArray& record)
{
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QByteArray name = attempt == 1 ? wanted : wanted + '.' + QByteArray::number(attempt);
        if (exists(trash.files.get(), name))
            continue;
        if (writeRecord(trash.info.get(), name + ".trashinfo", record))
            return name;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

// Moves `source` into `trash` under the first free name, its record written first.
std::optional<QString> trashInto(const TrashDir& trash, const QByteArray& source)
{
    if (source == trash.filesPath || source.startsWith(trash.filesPath + '/'))
        return std::nullopt; // already in the Trash
    // Items below the volume's top are recorded relative to it, so that they find their way
    // back wherever the volume is mounted next time.
    const QByteArray recorded
        = !trash.top.isEmpty() && source.startsWith(trash.top + '/') ? source.mid(trash.top.size() + 1) : source;
    const auto name = reserveName(trash, baseName(source), infoRecord(recorded));
    if (!name)
        return std::nullopt;
    // rename(2) would silently replace a file that appeared under the reserved name.
    if (!renameNoReplaceAt(AT_FDCWD, source, trash.files.get(), *name)) {
        ::unlinkat(trash.info.get(), (*name + ".trashinfo").constData(), 0);
        return std::nullopt;
    }
    return decodePath(trash.filesPath + '/' + *name);
}

} // namespace

QString trashFilesFolder()
{
    return dataHome() + QStringLiteral("/Trash/files");
}

QString trashInfoFolder()
{
    return dataHome() + QStringLiteral("/Trash/info");
}

bool isTrashFolder(const QString& path)
{
    // A place that cannot be resolved (a Trash not made yet) is judged on its text.
    const QByteArray absolute = encodePath(QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path)));
    return isTrashFolderAt(realPlace(absolute).value_or(absolute), homeTrashRoot());
}

std::optional<QString> moveToTrash(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path));
    const QByteArray source = encodePath(absolute);
    struct stat st { };
    if (::lstat(source.constData(), &st) != 0)
        return std::nullopt;
    // A Trash's own folders, and what is in one already, wherever the path comes through.
    const QByteArray ownTrash = homeTrashRoot();
    const auto place = realPlace(source);
    if (!place || isTrashFolderAt(*place, ownTrash) || isInTrash(*place, ownTrash))
        return std::nullopt;
    if (homeTrashDevice() == st.st_dev) {
        const auto home = homeTrash();
        return home ? trashInto(*home, source) : std::nullopt;
    }
    const QByteArray top = topOf(source, st.st_dev);
    if (source == top)
        return std::nullopt; // a whole volume is not something to trash
    const auto volume = volumeTrash(top);
    return volume ? trashInto(*volume, source) : std::nullopt;
}

bool makeHomeTrash()
{
    return homeTrash().has_value();
}

bool recordTrashEntry(const QString& pathInTrash, const QString& originalPath)
{
    const QByteArray entry = encodePath(pathInTrash);
    const QByteArray name = baseName(entry);
    // Only direct entries of the Trash have records. The folders are compared with every link
    // resolved on both sides: a home reached through a link names the same Trash two ways.
    const auto folder = resolvedPath(parentOf(entry));
    if (name.isEmpty() || !folder || folder != resolvedPath(encodePath(trashFilesFolder())))
        return false;
    const QByteArray infoPath = encodePath(trashInfoFolder());
    if (!makePrivateFolders(infoPath))
        return false;
    const UniqueFd info(::open(infoPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!info.valid())
        return false;
    // The entry has just taken its name, so a record already under that name belonged to
    // nothing: it is replaced, in one step.
    const QByteArray record = name + ".trashinfo";
    const QByteArray temporary = record + ".new";
    ::unlinkat(info.get(), temporary.constData(), 0);
    if (!writeRecord(info.get(), temporary, infoRecord(encodePath(originalPath))))
        return false;
    if (::renameat(info.get(), temporary.constData(), info.get(), record.constData()) == 0)
        return true;
    ::unlinkat(info.get(), temporary.constData(), 0);
    return false;
}

void forgetTrashEntry(const QString& pathInTrash)
{
    const QByteArray entry = encodePath(pathInTrash);
    const qsizetype slash = entry.lastIndexOf('/');
    if (slash <= 0)
        return;
    const QByteArray filesDir = entry.left(slash);
    const qsizetype parentSlash = filesDir.lastIndexOf('/');
    if (parentSlash < 0 || filesDir.mid(parentSlash + 1) != "files")
        return;
    const QByteArray info = filesDir.left(parentSlash) + "/info/" + entry.mid(slash + 1) + ".trashinfo";
    ::unlink(info.constData());
}

} // namespace Platform
