/*
 * Reads small kernel files with plain system calls, and parses /proc/meminfo into byte counts.
 * Every reader opens with the same flags and hands the descriptor to readAll, which reads to the
 * end of the file; the descriptor closes when the temporary UniqueFd goes.
 */
#include "platform/linux/ProcFiles.h"

#include "platform/UniqueFd.h"

#include <QFile>

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

namespace Platform::ProcFiles {

namespace {

QByteArray readAll(const UniqueFd& fd)
{
    // A failed open gives the same empty result as an empty file.
    if (!fd.valid())
        return {};
    QByteArray content;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        // A read cut short by a signal is tried again, not treated as an error.
        if (n < 0 && errno == EINTR)
            continue;
        // Any other error drops what was read so far rather than return part of a file.
        if (n < 0)
            return {};
        if (n == 0)
            return content;
        content.append(buffer, n);
    }
}

// O_NONBLOCK keeps an open of a FIFO from waiting, O_NOCTTY keeps a terminal from becoming
// controlling, and O_CLOEXEC keeps the descriptor out of spawned programs.
constexpr int readFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

} // namespace

QByteArray read(const QString& path)
{
    // Plain reads: the monitors read these files every two seconds, and QFile's buffering
    // costs more than the kernel's answer.
    return readAll(UniqueFd(::open(QFile::encodeName(path).constData(), readFlags)));
}

QByteArray readNative(const QByteArray& path)
{
    return readAll(UniqueFd(::open(path.constData(), readFlags)));
}

QByteArray readAt(int folder, const char* name)
{
    // With O_NOFOLLOW the open fails when the name is a symbolic link.
    return readAll(UniqueFd(::openat(folder, name, readFlags | O_NOFOLLOW)));
}

QHash<QByteArray, quint64> parseMeminfo(const QByteArray& text)
{
    QHash<QByteArray, quint64> fields;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Skips lines without a colon and lines that start with one.
        if (colon <= 0)
            continue;
        const QByteArray rest = line.mid(colon + 1).trimmed();
        const QList<QByteArray> parts = rest.split(' ');
        if (parts.isEmpty())
            continue;
        quint64 value = 0;
        const QByteArray& number = parts.first();
        const auto [end, error] = std::from_chars(number.constData(), number.constData() + number.size(), value);
        // A line whose first value is not a plain whole number is skipped.
        if (error != std::errc() || end != number.constData() + number.size())
            continue;
        // "MemTotal: 16384 kB" becomes 16384 × 1024 = 16777216; a line without a unit, such as a
        // page count, keeps its number.
        if (parts.size() > 1 && parts.last() == "kB")
            value *= 1024;
        fields.insert(line.left(colon), value);
    }
    return fields;
}

QHash<QByteArray, quint64> meminfo()
{
    return parseMeminfo(read(QStringLiteral("/proc/meminfo")));
}

} // namespace Platform::ProcFiles
