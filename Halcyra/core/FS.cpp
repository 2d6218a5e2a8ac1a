#include "core/FS.h"

#include "platform/FileTree.h"
#include "platform/Machine.h"
#include "platform/PathCodec.h"
#include "platform/Privacy.h"
#include "platform/SystemPaths.h"
#include "platform/Trash.h"
#include "platform/Workspace.h"

#include <QDir>
#include <QUrl>

#include <array>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FS {
namespace {

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Sums the allocated size of every regular file below the open folder `fd`, which it
// takes over. Sub-folders are opened relative to their parent with O_NOFOLLOW, so a
// folder swapped for a link while we walk is never entered.
qint64 folderSize(int fd)
{
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    const int dirFd = ::dirfd(dir);
    qint64 total = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (isDotOrDotDot(entry->d_name))
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN || type == DT_REG) {
            struct stat st {};
            if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISREG(st.st_mode)) {
                total += qint64(st.st_blocks) * 512;
                continue;
            }
            type = S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            const int child = ::openat(dirFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                total += folderSize(child);
        }
    }
    ::closedir(dir);
    return total;
}

QString joined(const QString& folder, const char* name)
{
    QString path = folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + Platform::decodePath(name, qsizetype(::strlen(name)));
}

bool canOpenForReading(const QString& path)
{
    const int fd = ::open(Platform::encodePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool canList(const QString& path)
{
    DIR* dir = ::opendir(Platform::encodePath(path).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

} // namespace

QString home()
{
    return Platform::homePath();
}

QString pretty(const QString& path)
{
    const QString h = home();
    if (path == h)
        return QStringLiteral("~");
    // Only a whole folder name counts: "/home/al" is not the home of "/home/alice".
    if (h != QLatin1String("/") && path.startsWith(h + u'/'))
        return u'~' + path.mid(h.size());
    return path;
}

bool isDir(const QString& path)
{
    struct stat st {};
    return ::stat(Platform::encodePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

qint64 size(const QString& path)
{
    const QByteArray bytes = Platform::encodePath(path);
    struct stat st {};
    if (::lstat(bytes.constData(), &st) != 0)
        return 0;
    if (!S_ISDIR(st.st_mode))
        return qint64(st.st_blocks) * 512;
    const int fd = ::open(bytes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? 0 : folderSize(fd);
}

QList<Child> children(const QString& folder, bool hidden)
{
    QList<Child> result;
    DIR* dir = ::opendir(Platform::encodePath(folder).constData());
    if (!dir)
        return result;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (isDotOrDotDot(entry->d_name) || (!hidden && entry->d_name[0] == '.'))
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            isFolder = ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        result.append(Child{joined(folder, entry->d_name), isFolder});
    }
    ::closedir(dir);
    return result;
}

bool isProtected(const QString& path)
{
    static const QStringList systemFolders = [] {
        QStringList folders{QStringLiteral("/System"), QStringLiteral("/usr"), QStringLiteral("/bin"),
                            QStringLiteral("/sbin"), QStringLiteral("/private"), QStringLiteral("/cores"),
                            QStringLiteral("/dev"), QStringLiteral("/Library/Apple")};
        folders += Platform::hostSystemFolders();
        return folders;
    }();
    static const std::array<QString, 9> homeFolders { QStringLiteral("/Library"), QStringLiteral("/Desktop"),
        QStringLiteral("/Documents"), QStringLiteral("/Downloads"), QStringLiteral("/Movies"), QStringLiteral("/Music"),
        QStringLiteral("/Pictures"), QStringLiteral("/Public"), QStringLiteral("/Applications") };

    // Every rule reads the resolved path: "/tmp/../etc" is "/etc".
    const QString p = QDir::cleanPath(path);
    const qsizetype slash = p.lastIndexOf(u'/');
    const QString parent = slash <= 0 ? QStringLiteral("/") : p.left(slash);
    const QString name = p.mid(slash + 1);
    const QString h = home();

    if (p == QLatin1String("/") || parent == QLatin1String("/"))
        return true;
    if (p == QLatin1String("/Users") || parent == QLatin1String("/Users"))
        return true;
    for (const QString& folder : systemFolders) {
        if (p == folder || p.startsWith(folder + u'/'))
            return true;
    }
    if (parent == h && name.startsWith(u'.'))
        return true;
    // The user's Trash: ~/.Trash on a Mac, the freedesktop Trash here.
    if (p == h || p == QDir::cleanPath(Platform::trashFilesFolder()))
        return true;
    for (const QString& folder : homeFolders) {
        if (p == h + folder)
            return true;
    }
    return false;
}

bool hasFullDiskAccess()
{
    return !Platform::guardsPrivateFolders() || probeFullDiskAccess();
}

bool probeFullDiskAccess()
{
    const QString h = home();
    if (canOpenForReading(h + QStringLiteral("/Library/Application Support/com.apple.TCC/TCC.db")))
        return true;
    if (canOpenForReading(h + QStringLiteral("/Library/Safari/Bookmarks.plist")))
        return true;
    for (const char* folder : {"/Library/Mail", "/Library/Safari", "/Library/Containers/com.apple.stocks"}) {
        if (canList(h + QLatin1String(folder)))
            return true;
    }
    return false;
}

void reveal(const QString& path)
{
    Platform::reveal(path);
}

void openFullDiskAccessSettings()
{
    const QUrl pane(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"));
    if (pane.isValid())
        Platform::openUrl(pane);
}

void relaunch()
{
    Platform::relaunch();
}

bool exists(const QString& path)
{
    struct stat st {};
    return ::lstat(Platform::encodePath(path).constData(), &st) == 0;
}

bool removeTree(const QString& path)
{
    // A ".." would make the item another one than the path seems to name.
    if (path.split(u'/').contains(QStringLiteral("..")))
        return false;
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(u'/');
    const QString name = clean.mid(slash + 1);
    if (slash < 0 || name.isEmpty() || name == QLatin1String("."))
        return false;
    const QString parent = slash == 0 ? QStringLiteral("/") : clean.left(slash);
    const Platform::UniqueFd parentFd(
        ::open(Platform::encodePath(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Nothing to delete is a failure, as for any file manager.
    return parentFd.valid() && Platform::removeTreeAt(parentFd.get(), Platform::encodePath(name)) == 0;
}

DiskTotals disk()
{
    const auto space = Platform::volumeSpace(QStringLiteral("/"));
    if (!space)
        return {};
    return {space->total, space->available};
}

MemoryTotals memory()
{
    return {Platform::physicalMemory(), Platform::usedMemory().value_or(0)};
}

} // namespace FS
