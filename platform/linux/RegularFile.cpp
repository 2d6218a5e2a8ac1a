#include "platform/RegularFile.h"

#include "platform/PathCodec.h"
#include "platform/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    const QByteArray bytes = encodePath(path);
    // A first look, so that a device is never even opened (opening one may act: a tape rewinds).
    struct stat seen { };
    if (maxBytes < 0 || ::stat(bytes.constData(), &seen) != 0 || !S_ISREG(seen.st_mode))
        return std::nullopt;
    const UniqueFd fd(::open(bytes.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st { };
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes)
        return std::nullopt;
    // Never more than one byte beyond the limit, which tells a file that grew since the check.
    QByteArray content;
    content.reserve(qsizetype(st.st_size));
    char buffer[65536];
    while (content.size() <= maxBytes) {
        const qint64 wanted = std::min<qint64>(qint64(sizeof buffer), maxBytes + 1 - content.size());
        const ssize_t n = ::read(fd.get(), buffer, size_t(wanted));
        if (n == 0)
            return content;
        if (n < 0 && errno != EINTR)
            return std::nullopt;
        if (n > 0)
            content.append(buffer, n);
    }
    return std::nullopt;
}

} // namespace Platform
