/*
 * Carries out the file-system and machine queries with POSIX calls on paths encoded by
 * Platform::encodePath, handing trash, reveal, relaunch, memory and volume work to the Platform
 * layer. isProtected() applies protectedAt() twice, once on the cleaned path and once on the real
 * place from realPlace() and resolved(), so a link cannot lead around a rule. removeTree() opens
 * the parent folder once and deletes the item by name relative to it. Failures become empty lists,
 * zeros, false or nothing instead of errors.
 */
#include "core/FS.h"

#include "core/PathNames.h"
#include "core/TreeWalk.h"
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
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FS {
namespace {

QString joined(const QString& folder, const char* name)
{
    // A slash is added only when missing, so folder "/" and name "a" give "/a", not "//a"; the
    // name is decoded from its raw bytes.
    QString path = folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + Platform::decodePath(name, qsizetype(::strlen(name)));
}

bool canOpenForReading(const QString& path)
{
    // A pure probe: the descriptor is closed at once, and only whether the open succeeded counts.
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
    struct stat st { };
    // stat follows links, which is why a link to a folder counts as a folder.
    return ::stat(Platform::encodePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

qint64 size(const QString& path, Stop stop)
{
    // Shared without being owned: the walk is over when size() returns, and the flag is the
    // caller's until then.
    return TreeWalk::size(path, stop ? TreeWalk::Stop(std::shared_ptr<void>(), stop) : TreeWalk::Stop());
}

QList<Child> children(const QString& folder, bool hidden)
{
    QList<Child> result;
    DIR* dir = ::opendir(Platform::encodePath(folder).constData());
    if (!dir)
        return result;
    // The folder's descriptor lets fstatat ask about each entry relative to the open folder.
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (Platform::isDotOrDotDot(entry->d_name) || (!hidden && entry->d_name[0] == '.'))
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems leave the type unknown; fstatat then decides without following links,
        // so a link to a folder stays a non-folder, as with DT_DIR.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st { };
            isFolder = ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        result.append(Child { joined(folder, entry->d_name), isFolder });
    }
    ::closedir(dir);
    return result;
}

namespace {

// The rules on a path as it reads, `h` being the home folder.
bool protectedAt(const QString& p, const QString& h)
{
    // Built once on the first call, the host's folders appended to the fixed list.
    static const QStringList systemFolders = [] {
        QStringList folders { QStringLiteral("/System"), QStringLiteral("/usr"), QStringLiteral("/bin"),
            QStringLiteral("/sbin"), QStringLiteral("/private"), QStringLiteral("/cores"), QStringLiteral("/dev"),
            QStringLiteral("/Library/Apple") };
        folders += Platform::hostSystemFolders();
        return folders;
    }();
    static const std::array<QString, 9> homeFolders { QStringLiteral("/Library"), QStringLiteral("/Desktop"),
        QStringLiteral("/Documents"), QStringLiteral("/Downloads"), QStringLiteral("/Movies"), QStringLiteral("/Music"),
        QStringLiteral("/Pictures"), QStringLiteral("/Public"), QStringLiteral("/Applications") };

    const QString parent = PathNames::parent(p);
    const QString name = PathNames::lastComponent(p);
    // Covers the root and everything directly in it: "/opt" has parent "/" and is protected.
    if (p == QLatin1String("/") || parent == QLatin1String("/"))
        return true;
    if (p == QLatin1String("/Users") || parent == QLatin1String("/Users"))
        return true;
    for (const QString& folder : systemFolders) {
        // The slash keeps "/usrlocal" from matching "/usr", while "/usr/lib" matches.
        if (p == folder || p.startsWith(folder + u'/'))
            return true;
    }
    // Only hidden items directly in the home folder: "~/.config" is protected by this rule,
    // "~/.config/x" is not.
    if (parent == h && name.startsWith(u'.'))
        return true;
    if (p == h)
        return true;
    for (const QString& folder : homeFolders) {
        // Only the standard folders themselves; "~/Downloads/file" passes this test.
        if (p == h + folder)
            return true;
    }
    return false;
}

} // namespace

bool isProtected(const QString& path)
{
    // Every rule reads the resolved path: "/tmp/../etc" is "/etc".
    const QString p = QDir::cleanPath(path);
    const QString h = home();
    if (protectedAt(p, h))
        return true;
    // The same place reached through a link is the same place: the rules again where the item
    // really is, with the home folder's own links resolved too.
    if (const auto real = realPlace(p); real && protectedAt(*real, resolved(h).value_or(h)))
        return true;
    // The user's Trash and its folders: ~/.Trash on a Mac, the freedesktop Trashes here.
    return Platform::isTrashFolder(p);
}

bool hasFullDiskAccess()
{
    // Where the platform has no such gate this is true without probing.
    return !Platform::guardsPrivateFolders() || probeFullDiskAccess();
}

bool probeFullDiskAccess()
{
    const QString h = home();
    // The first readable place ends the probe.
    if (canOpenForReading(h + QStringLiteral("/Library/Application Support/com.apple.TCC/TCC.db")))
        return true;
    if (canOpenForReading(h + QStringLiteral("/Library/Safari/Bookmarks.plist")))
        return true;
    for (const char* folder : { "/Library/Mail", "/Library/Safari", "/Library/Containers/com.apple.stocks" }) {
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
    // The settings pane is opened only when the URL parses.
    if (pane.isValid())
        Platform::openUrl(pane);
}

void relaunch()
{
    Platform::relaunch();
}

bool exists(const QString& path)
{
    struct stat st { };
    // lstat asks the link itself, so a dangling link still exists.
    return ::lstat(Platform::encodePath(path).constData(), &st) == 0;
}

std::optional<QString> resolved(const QString& path)
{
    // With a null buffer realpath allocates the result, which is freed after decoding.
    char* real = ::realpath(Platform::encodePath(path).constData(), nullptr);
    if (!real)
        return std::nullopt;
    const QString result = Platform::decodePath(real, qsizetype(::strlen(real)));
    std::free(real);
    return result;
}

std::optional<QString> realPlace(const QString& path)
{
    // A relative path has no real place.
    if (!path.startsWith(u'/'))
        return std::nullopt;
    const QString clean = QDir::cleanPath(path);
    // The root has no parent folder to resolve.
    if (clean == QLatin1String("/"))
        return clean;
    const auto folder = resolved(PathNames::parent(clean));
    if (!folder)
        return std::nullopt;
    // A folder resolving to "/" would otherwise give "//name"; parent "/a" resolving to "/b" makes
    // "/a/x" read "/b/x", the last name left unfollowed.
    return (*folder == QLatin1String("/") ? QString() : *folder) + u'/' + PathNames::lastComponent(clean);
}

bool isDeletable(const QString& path)
{
    const QByteArray item = Platform::encodePath(path);
    const qsizetype slash = item.lastIndexOf('/');
    // A slash at 0 ("/x") or none at all takes "/" as the folder.
    const QByteArray folder = slash <= 0 ? QByteArray("/") : item.left(slash);
    struct stat own { };
    struct stat parent { };
    if (::lstat(item.constData(), &own) != 0 || ::stat(folder.constData(), &parent) != 0)
        return false;
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return false;
    const uid_t me = ::geteuid();
    // In a sticky folder only root, the item's owner or the folder's owner may remove it;
    // elsewhere write and search rights suffice.
    return !(parent.st_mode & S_ISVTX) || me == 0 || own.st_uid == me || parent.st_uid == me;
}

bool removeTree(const QString& path, Stop stop)
{
    // A ".." would make the item another one than the path seems to name.
    if (path.split(u'/').contains(QStringLiteral("..")))
        return false;
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(u'/');
    const QString name = clean.mid(slash + 1);
    // "/" leaves an empty name and a relative "x" has no slash; both are refused.
    if (slash < 0 || name.isEmpty() || name == QLatin1String("."))
        return false;
    // "/x" has its parent at the root.
    const QString parent = slash == 0 ? QStringLiteral("/") : clean.left(slash);
    const Platform::UniqueFd parentFd(
        ::open(Platform::encodePath(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Nothing to delete is a failure, as for any file manager.
    const auto stopped = [stop] { return raised(stop); };
    // Deleting by name relative to the opened parent keeps the item in the folder that was opened;
    // 0 from removeTreeAt is success.
    return parentFd.valid() && Platform::removeTreeAt(parentFd.get(), Platform::encodePath(name), stopped) == 0;
}

DiskTotals disk()
{
    // The start-up volume is the one holding "/".
    const auto space = Platform::volumeSpace(QStringLiteral("/"));
    if (!space)
        return {};
    return { space->total, space->available };
}

MemoryTotals memory()
{
    // Used memory unknown reads as 0 while the total is still given.
    return { Platform::physicalMemory(), Platform::usedMemory().value_or(0) };
}

} // namespace FS
