/*
 * Opens the request folder, then the file relative to that open folder descriptor, judges each
 * with fstat on the descriptor rather than the path, and reads the file with a byte cap before
 * handing the text to Request::decode.
 */
#include "fanhelper/RequestFile.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RequestFile {
namespace {

bool safeFolder(int fd, uid_t owner)
{
    struct stat st { };
    // Mask 022 covers the group and other write bits, so a folder mode of 0775 or 0757 fails.
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == owner && (st.st_mode & 022) == 0;
}

bool safeFile(int fd, uid_t owner)
{
    struct stat st { };
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == owner && st.st_size <= maxBytes;
}

// Reads up to maxBytes + 1 bytes, so a file that grew after its size was looked at shows.
std::optional<QByteArray> readBounded(int fd)
{
    QByteArray content(maxBytes + 1, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::read(fd, content.data() + done, size_t(content.size() - done));
        // A read interrupted by a signal is retried; any other read error gives nothing.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        done += n;
    }
    if (done > maxBytes)
        return std::nullopt;
    content.truncate(done);
    return content;
}

} // namespace

std::optional<Request> read(const QByteArray& dir, const QByteArray& name, uid_t owner)
{
    // With O_NOFOLLOW, a symbolic link at dir fails to open instead of leading elsewhere.
    const Platform::UniqueFd folder(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid() || !safeFolder(folder.get(), owner))
        return std::nullopt;
    const Platform::UniqueFd file(
        ::openat(folder.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid() || !safeFile(file.get(), owner))
        return std::nullopt;
    const auto content = readBounded(file.get());
    // A read error or an oversized file gives nothing, as does text that does not decode.
    return content ? Request::decode(*content) : std::nullopt;
}

} // namespace RequestFile
