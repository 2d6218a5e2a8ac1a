#include "platform/Trash.h"

#include "platform/FileTree.h"
#include "platform/PathCodec.h"
#include "platform/SystemPaths.h"
#include "platform/UniqueFd.h"

#include <QDateTime>
#include <QDir>

#include <cerrno>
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

// One Trash: its two folders, and the folder that a relative original path in its records is
// taken from (empty where the records hold absolute paths: the home Trash, a volume at "/").
struct TrashDir {
    QByteArray files;
    QByteArray info;
    QByteArray top;
};

bool exists(const QByteArray& path)
{
    struct stat st { };
    return ::lstat(path.constData(), &st) == 0;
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

// Makes `path` a folder private to the user when it is missing. True when a folder of the
// user's own stands there, not a link: the only kind a Trash on a shared volume may be.
bool makeOwnFolder(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st { };
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

std::optional<TrashDir> homeTrash()
{
    const QByteArray files = encodePath(trashFilesFolder());
    const QByteArray info = encodePath(trashInfoFolder());
    if (!makePrivateFolders(files) || !makePrivateFolders(info))
        return std::nullopt;
    return TrashDir { files, info, {} };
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

std::optional<TrashDir> volumeTrash(const QByteArray& top)
{
    const QByteArray base = top == "/" ? QByteArray() : top;
    const QByteArray uid = QByteArray::number(::geteuid());
    // A shared .Trash counts only when it is a real folder with the sticky bit, so that users
    // cannot touch each other's folders in it.
    struct stat st { };
    QByteArray folder = base + "/.Trash";
    const bool shared = ::lstat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
    folder += '/' + uid;
    if (!shared || !makeOwnFolder(folder)) {
        folder = base + "/.Trash-" + uid;
        if (!makeOwnFolder(folder))
            return std::nullopt;
    }
    if (!makePrivateFolders(folder + "/files") || !makePrivateFolders(folder + "/info"))
        return std::nullopt;
    return TrashDir { folder + "/files", folder + "/info", base };
}

QByteArray infoRecord(const QByteArray& originalPath)
{
    return "[Trash Info]\nPath=" + originalPath.toPercentEncoding("/")
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toLatin1() + '\n';
}

// Writes a new record exclusively; EEXIST is left in errno for the caller.
bool writeRecord(const QByteArray& info, const QByteArray& record)
{
    const UniqueFd fd(::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        return false;
    const bool written = writeAll(fd.get(), record);
    if (!written)
        ::unlink(info.constData());
    return written;
}

// Creates info/<name>.trashinfo exclusively for the first free name; the exclusive create
// is what reserves the name in files/ too.
std::optional<QByteArray> reserveName(
    const QByteArray& infoDir, const QByteArray& filesDir, const QByteArray& wanted, const QByteArray& record)
{
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QByteArray name = attempt == 1 ? wanted : wanted + '.' + QByteArray::number(attempt);
        if (exists(filesDir + '/' + name))
            continue;
        if (writeRecord(infoDir + '/' + name + ".trashinfo", record))
            return name;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

// Moves `source` into `trash` under the first free name, its record written first.
std::optional<QString> trashInto(const TrashDir& trash, const QByteArray& source)
{
    if (source == trash.files || source.startsWith(trash.files + '/'))
        return std::nullopt; // already in the Trash
    // Items below the volume's top are recorded relative to it, so that they find their way
    // back wherever the volume is mounted next time.
    const QByteArray recorded
        = !trash.top.isEmpty() && source.startsWith(trash.top + '/') ? source.mid(trash.top.size() + 1) : source;
    const auto name = reserveName(trash.info, trash.files, baseName(source), infoRecord(recorded));
    if (!name)
        return std::nullopt;
    const QByteArray target = trash.files + '/' + *name;
    // rename(2) would silently replace a file that appeared under the reserved name.
    if (!renameNoReplaceAt(AT_FDCWD, source, AT_FDCWD, target)) {
        ::unlink((trash.info + '/' + *name + ".trashinfo").constData());
        return std::nullopt;
    }
    return decodePath(target);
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

std::optional<QString> moveToTrash(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path));
    const QByteArray source = encodePath(absolute);
    struct stat st { };
    if (::lstat(source.constData(), &st) != 0)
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
    const QByteArray filesDir = encodePath(trashFilesFolder());
    if (!entry.startsWith(filesDir + '/') || entry.indexOf('/', filesDir.size() + 1) >= 0)
        return false; // only direct entries of the Trash have records
    if (!makePrivateFolders(encodePath(trashInfoFolder())))
        return false;
    const QByteArray info = encodePath(trashInfoFolder()) + '/' + entry.mid(filesDir.size() + 1) + ".trashinfo";
    // The entry has just taken its name, so a record already under that name belonged to
    // nothing: it is replaced, in one step.
    const QByteArray temporary = info + ".new";
    ::unlink(temporary.constData());
    if (!writeRecord(temporary, infoRecord(encodePath(originalPath))))
        return false;
    if (::rename(temporary.constData(), info.constData()) == 0)
        return true;
    ::unlink(temporary.constData());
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
