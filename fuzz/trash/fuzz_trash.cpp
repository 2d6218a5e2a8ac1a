// Feeds arbitrary bytes as file names found on disk to the path codec and to the Trash: the
// bytes must survive the codec exactly, and an item of that name moved into the Trash must
// arrive there with a ".trashinfo" record that a file manager reads back as exactly the path it
// came from, or else stay where it was. A record written for any original path (the root
// helper's moves) must read back the same way.
#include "platform/PathCodec.h"
#include "platform/Trash.h"
#include "support/FuzzSupport.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Platform;

namespace {

QByteArray items;

bool exists(const QByteArray& path)
{
    struct stat st { };
    return ::lstat(path.constData(), &st) == 0;
}

QByteArray readAll(const QByteArray& path)
{
    QByteArray content;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return content;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, n);
    ::close(fd);
    return content;
}

void checkCodec(const QByteArray& bytes)
{
    const QString decoded = decodePath(bytes);
    if (encodePath(decoded) != bytes)
        FuzzSupport::fail("a name's bytes do not survive the path codec");
    // Text of any kind, even broken UTF-16, must at least encode and decode without harm.
    const QString text(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
    (void)decodePath(encodePath(text));
}

// The record of an entry read as the freedesktop rules say: a "[Trash Info]" group with the
// original path, percent-encoded, and the deletion date.
void checkRecord(const QByteArray& record, const QByteArray& original)
{
    const QList<QByteArray> lines = record.split('\n');
    if (lines.size() != 4 || lines[0] != "[Trash Info]" || !lines[1].startsWith("Path=")
        || !lines[2].startsWith("DeletionDate=") || lines[2].size() != 32 || !lines[3].isEmpty())
        FuzzSupport::fail("a Trash record is not the three lines a file manager reads");
    const QByteArray path = lines[1].mid(5);
    for (const char c : path) {
        if (uchar(c) <= ' ' || uchar(c) >= 0x7f)
            FuzzSupport::fail("a Trash record's path holds a byte that is not percent-encoded");
    }
    if (QByteArray::fromPercentEncoding(path) != original)
        FuzzSupport::fail("a Trash record does not give back the path the item came from");
}

void checkRecordFor(const QByteArray& original)
{
    const QByteArray entry = encodePath(trashFilesFolder()) + "/entry";
    if (!recordTrashEntry(decodePath(entry), decodePath(original)))
        FuzzSupport::fail("no record could be written for an entry of the Trash");
    const QByteArray info = encodePath(trashInfoFolder()) + "/entry.trashinfo";
    checkRecord(readAll(info), original);
    forgetTrashEntry(decodePath(entry));
    if (exists(info))
        FuzzSupport::fail("a record stayed behind its forgotten entry");
}

// A name as a folder can hold it: no slash, no zero byte, at most 255 bytes, not "." or "..".
QByteArray nameFrom(QByteArray bytes)
{
    bytes.replace('/', "").replace('\0', "");
    bytes.truncate(255);
    return bytes == "." || bytes == ".." ? QByteArray() : bytes;
}

void checkMove(const QByteArray& name)
{
    const QByteArray item = items + '/' + name;
    const int fd = ::open(item.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        std::abort();
    ::close(fd);
    const std::optional<QString> moved = moveToTrash(decodePath(item));
    if (!moved) {
        if (!exists(item))
            FuzzSupport::fail("an item that could not be trashed is gone from its place");
        ::unlink(item.constData());
        return;
    }
    const QByteArray entry = encodePath(*moved);
    const QByteArray files = encodePath(trashFilesFolder());
    if (exists(item) || !exists(entry) || !entry.startsWith(files + '/'))
        FuzzSupport::fail("a trashed item is not where the move says it went");
    const QByteArray info = encodePath(trashInfoFolder()) + '/' + entry.mid(files.size() + 1) + ".trashinfo";
    checkRecord(readAll(info), item);
    ::unlink(entry.constData());
    forgetTrashEntry(*moved);
    if (exists(info))
        FuzzSupport::fail("a record stayed behind its forgotten entry");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::silenceMessages();
    const QByteArray data = FuzzSupport::scratch() + "/data";
    items = FuzzSupport::scratch() + "/items";
    ::mkdir(data.constData(), 0700);
    ::mkdir(items.constData(), 0700);
    ::setenv("XDG_DATA_HOME", data.constData(), 1);
    if (!makeHomeTrash())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkCodec(bytes);
    checkRecordFor(bytes);
    if (const QByteArray name = nameFrom(bytes); !name.isEmpty())
        checkMove(name);
    return 0;
}
