/*
 * Finds the user at the console by reading logind's seat0 file under the root and taking its
 * ACTIVE_UID value.
 */
#include "fanhelper/ConsoleUser.h"

#include "platform/UniqueFd.h"

#include <QList>

#include <fcntl.h>
#include <unistd.h>

std::optional<uid_t> consoleUID(const HelperPaths& paths)
{
    const Platform::UniqueFd seat(
        ::open(paths.systemPath("/run/systemd/seats/seat0").constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!seat.valid())
        return std::nullopt;
    QByteArray content(8192, Qt::Uninitialized); // logind's seat files are a few lines long
    const ssize_t n = ::read(seat.get(), content.data(), size_t(content.size()));
    if (n <= 0)
        return std::nullopt;
    content.truncate(n);
    for (const QByteArray& line : content.split('\n')) {
        if (!line.startsWith("ACTIVE_UID="))
            continue;
        bool ok = false;
        const uint uid = line.mid(11).toUInt(&ok);
        // The first ACTIVE_UID line decides: "ACTIVE_UID=1000" gives 1000, a value that is not a
        // whole number gives nothing without trying later lines, and no such line gives nothing.
        return ok ? std::optional<uid_t>(uid_t(uid)) : std::nullopt;
    }
    return std::nullopt;
}
