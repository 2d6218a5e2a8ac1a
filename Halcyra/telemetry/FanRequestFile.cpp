#include "telemetry/FanRequestFile.h"

#include "platform/PathCodec.h"
#include "platform/UniqueFd.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FanRequestFile {
namespace {

// Opens the folder without following a link and without blocking; true when it is a folder
// of this user.
bool openOwnFolder(const QByteArray& dir, Platform::UniqueFd& fd)
{
    fd.reset(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st { };
    return fd.valid() && ::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// Creates a new file of our own in the folder, never opening one that was there (a FIFO, a
// link); returns its name, empty when none could be made.
QByteArray createFresh(int folder, const QByteArray& base, Platform::UniqueFd& fd)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QByteArray temporary
            = '.' + base + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        fd.reset(::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (fd.valid())
            return temporary;
        if (errno != EEXIST)
            break;
    }
    return {};
}

} // namespace

QByteArray content(bool manual, double percent, double beat)
{
    const QJsonObject request { { QStringLiteral("mode"), manual ? QStringLiteral("manual") : QStringLiteral("auto") },
        { QStringLiteral("percent"), percent }, { QStringLiteral("beat"), beat } };
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

bool write(const QString& dir, const QString& name, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(dir).path());
    const QByteArray path = Platform::encodePath(dir);
    ::mkdir(path.constData(), 0700);
    Platform::UniqueFd folder;
    if (!openOwnFolder(path, folder))
        return false;
    (void)::fchmod(folder.get(), 0700);
    const QByteArray target = Platform::encodePath(name);
    Platform::UniqueFd file;
    const QByteArray temporary = createFresh(folder.get(), target, file);
    if (temporary.isEmpty())
        return false;
    const bool written = Platform::writeAll(file.get(), content);
    file.reset();
    if (written && ::renameat(folder.get(), temporary.constData(), folder.get(), target.constData()) == 0)
        return true;
    ::unlinkat(folder.get(), temporary.constData(), 0);
    return false;
}

} // namespace FanRequestFile
