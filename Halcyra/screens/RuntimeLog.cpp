#include "screens/RuntimeLog.h"

#include "platform/PathCodec.h"
#include "platform/SystemPaths.h"
#include "platform/UniqueFd.h"

#include <QDir>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace RuntimeLog {
namespace {

void appendNumber(std::string& out, long long value, int width)
{
    std::string digits;
    const bool negative = value < 0;
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
    do {
        digits.insert(digits.begin(), char('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude > 0);
    while (int(digits.size()) < width)
        digits.insert(digits.begin(), '0');
    if (negative)
        out += '-';
    out += digits;
}

} // namespace

std::string launchLine(std::time_t when)
{
    std::tm utc {};
    gmtime_r(&when, &utc);
    std::string line = "\n== launch ";
    appendNumber(line, 1900LL + utc.tm_year, 4);
    line += '-';
    appendNumber(line, utc.tm_mon + 1, 2);
    line += '-';
    appendNumber(line, utc.tm_mday, 2);
    line += ' ';
    appendNumber(line, utc.tm_hour, 2);
    line += ':';
    appendNumber(line, utc.tm_min, 2);
    line += ':';
    appendNumber(line, utc.tm_sec, 2);
    line += " +0000\n";
    return line;
}

bool start(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray path = Platform::encodePath(folder + QStringLiteral("/runtime.log"));
    // Reopening the stream with freopen would close descriptor 2 when the open fails, and the
    // next file the app opens (its settings, a fan request) would take its place and collect
    // every warning and crash report. The log takes descriptor 2 only once it is open.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    bool taken = false;
    if (fd == STDERR_FILENO) {
        // Descriptor 2 was closed and the log got it: it stays, open across exec like stderr.
        taken = ::fcntl(STDERR_FILENO, F_SETFD, 0) == 0;
    } else if (fd >= 0) {
        const Platform::UniqueFd log(fd);
        taken = ::dup2(log.get(), STDERR_FILENO) == STDERR_FILENO;
    }
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    const std::string line = launchLine(std::time(nullptr));
    (void)Platform::writeAll(STDERR_FILENO, QByteArray::fromStdString(line));
    return taken;
}

bool start()
{
    return start(Platform::appLogFolder());
}

} // namespace RuntimeLog
