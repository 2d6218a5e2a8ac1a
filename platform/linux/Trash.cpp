#include "platform/Trash.h"

#include "platform/FileTree.h"
#include "platform/PathCodec.h"
#include "platform/SystemPaths.h"
#include "platform/UniqueFd.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The freedesktop.org Trash: the item moves into Trash/files under a unique name, and
// Trash/info/<name>.trashinfo records where it came from and when. The home Trash is
// written here, byte-exact, because Qt's moveToTrash goes through its lossy file-name
// codec and, in 6.4, "succeeds" into ./files when ~/.local/share is missing. Only an item
// on another volume is left to Qt, which knows the volumes' own Trash folders.
namespace Platform {
namespace {

QString dataHome()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return homePath() + QStringLiteral("/.local/share");
}

bool exists(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

// mkdir -p, each missing folder private to the user: nobody else may list the Trash.
bool makePrivateFolders(const QByteArray& path)
{
    for (qsizetype slash = path.indexOf('/', 1); slash >= 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0700);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st { };
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QByteArray baseName(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QByteArray infoRecord(const QByteArray& originalPath)
{
    return "[Trash Info]\nPath=" + originalPath.toPercentEncoding("/") + "\nDeletionDate="
           + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toLatin1() + '\n';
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
std::optional<QByteArray> reserveName(const QByteArray& infoDir, const QByteArray& filesDir,
                                      const QByteArray& wanted, const QByteArray& record)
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

std::optional<QString> moveToVolumeTrash(const QString& path)
{
    QString pathInTrash;
    if (!QFile::moveToTrash(path, &pathInTrash) || pathInTrash.isEmpty())
        return std::nullopt;
    static const QRegularExpression volumeTrash(QStringLiteral("/\\.Trash(-\\d+|/\\d+)/files$"));
    if (!volumeTrash.match(QFileInfo(pathInTrash).absolutePath()).hasMatch()) {
        QFile::rename(pathInTrash, path);
        return std::nullopt;
    }
    return pathInTrash;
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
    if (!exists(source))
        return std::nullopt;

    if (!makePrivateFolders(encodePath(trashFilesFolder())) || !makePrivateFolders(encodePath(trashInfoFolder())))
        return std::nullopt;
    const QByteArray filesDir = encodePath(trashFilesFolder());
    const QByteArray infoDir = encodePath(trashInfoFolder());
    if (source == filesDir || source.startsWith(filesDir + '/'))
        return std::nullopt; // already in the Trash

    const auto name = reserveName(infoDir, filesDir, baseName(source), infoRecord(source));
    if (!name)
        return std::nullopt;
    const QByteArray target = filesDir + '/' + *name;
    // rename(2) would silently replace a file that appeared under the reserved name.
    if (!renameNoReplaceAt(AT_FDCWD, source, AT_FDCWD, target)) {
        const int error = errno;
        ::unlink((infoDir + '/' + *name + ".trashinfo").constData());
        if (error == EXDEV)
            return moveToVolumeTrash(absolute);
        return std::nullopt;
    }
    return decodePath(target);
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
    return writeRecord(info, infoRecord(encodePath(originalPath))) || errno == EEXIST;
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
