/*
 * Writes the status JSON into a new temporary file in a checked folder and renames it over the old
 * status, so readers see either the old file or the new one whole.
 */
#include "fanhelper/StatusFile.h"

#include "platform/UniqueFd.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StatusFile {
namespace {

// Creates the missing folders of the status path below the root, each 0755 whatever the
// process's umask; existing ones are left as they are.
void makeFolders(const HelperPaths& paths)
{
    QByteArray path = paths.root;
    // Only the part of statusDir past the root is walked, so the root itself is never made; with
    // root "/tmp/r", /tmp/r/Library is made first, then each deeper folder.
    for (const QByteArray& part : paths.statusDir.mid(paths.root.size()).split('/')) {
        if (part.isEmpty())
            continue;
        path += '/' + part;
        // Only a folder this call just made is reopened and set to 0755, undoing the umask mkdir
        // applied.
        if (::mkdir(path.constData(), 0755) != 0)
            continue;
        const Platform::UniqueFd made(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (made.valid())
            ::fchmod(made.get(), 0755);
    }
}

bool trustedFolder(int fd)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != 0)
        return false;
    const bool othersWrite = (st.st_mode & S_IWOTH) != 0;
    // Group write is allowed only for group 0: a root-owned 0775 folder passes with group 0 and
    // fails with group 20.
    const bool foreignGroupWrites = (st.st_mode & S_IWGRP) != 0 && st.st_gid != 0;
    return !othersWrite && !foreignGroupWrites;
}

} // namespace

bool write(const HelperPaths& paths, const QString& state, const QString& detail)
{
    makeFolders(paths);
    const Platform::UniqueFd folder(
        ::open(paths.statusDir.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid() || !trustedFolder(folder.get()))
        return false;
    const QJsonObject status { { QStringLiteral("state"), state }, { QStringLiteral("detail"), detail },
        { QStringLiteral("time"), double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 } };
    const QByteArray content = QJsonDocument(status).toJson(QJsonDocument::Compact);
    const QByteArray temporary = '.' + paths.statusName + '.' + QByteArray::number(::getpid());
    ::unlinkat(folder.get(), temporary.constData(), 0); // left over from an earlier run cut short
    bool done = false;
    {
        // O_EXCL refuses any existing name, a planted link included, and 0600 keeps the file
        // private until fchmod opens it to readers.
        const Platform::UniqueFd file(
            ::openat(folder.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        done = file.valid() && Platform::writeAll(file.get(), content) && ::fchmod(file.get(), 0644) == 0;
    }
    // Rename happens only after the file is closed and its mode set; on any failure the temporary
    // is removed.
    done = done && ::renameat(folder.get(), temporary.constData(), folder.get(), paths.statusName.constData()) == 0;
    if (!done)
        ::unlinkat(folder.get(), temporary.constData(), 0);
    return done;
}

} // namespace StatusFile
