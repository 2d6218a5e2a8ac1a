#include "core/JobFile.h"

#include "platform/PathCodec.h"
#include "platform/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace JobFile {

std::optional<QByteArray> read(const QString& path)
{
    const Platform::UniqueFd fd(
        ::open(Platform::encodePath(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st { };
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes)
        return std::nullopt;
    // The size may change while the file is read: the cap holds for what is read, too.
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0)
            return bytes;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || bytes.size() + n > maxBytes)
            return std::nullopt;
        bytes.append(buffer, n);
    }
}

} // namespace JobFile
