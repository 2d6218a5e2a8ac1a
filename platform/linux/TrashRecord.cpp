/*
 * Writes the freedesktop.org .trashinfo record for an item already placed in the home Trash's
 * files folder. The path is checked as text only, with no links resolved. The record is created
 * exclusively, so an existing record of that name is kept and still counts as success.
 */
#include "platform/TrashRecord.h"

#include "platform/PathCodec.h"
#include "platform/Trash.h"

#include <QDateTime>
#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

bool recordTrashEntry(const QString& pathInTrash, const QString& originalPath)
{
    const QByteArray entry = encodePath(pathInTrash);
    const QByteArray filesDir = encodePath(trashFilesFolder());
    // For example, files/a is accepted, but files/a/b is refused because a slash follows the name.
    if (!entry.startsWith(filesDir + '/') || entry.indexOf('/', filesDir.size() + 1) >= 0)
        return false; // only direct entries of the Trash have records
    if (!QDir().mkpath(trashInfoFolder()))
        return false;
    const QByteArray name = entry.mid(filesDir.size() + 1);
    const QByteArray info = encodePath(trashInfoFolder()) + '/' + name + ".trashinfo";
    const QByteArray record = "[Trash Info]\nPath=" + encodePath(originalPath).toPercentEncoding("/")
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toLatin1() + '\n';
    const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST;
    qsizetype done = 0;
    while (done < record.size()) {
        // Retries on EINTR and continues after short writes; a zero or failed write stops the
        // loop, and the size check then reports failure.
        const ssize_t n = ::write(fd, record.constData() + done, size_t(record.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    return done == record.size();
}

} // namespace Platform
