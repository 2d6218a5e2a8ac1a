#include "platform/RunningApplications.h"

#include "platform/PathCodec.h"
#include "platform/UniqueFd.h"
#include "platform/linux/ProcFiles.h"

#include <QDir>

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform {
namespace {

// The real user id of a process, from the "Uid:" line of its status file.
std::optional<uid_t> realUid(pid_t pid)
{
    const QByteArray status = ProcFiles::read(QStringLiteral("/proc/%1/status").arg(pid));
    for (const QByteArray& line : status.split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        const QByteArray field = line.mid(4).simplified().split(' ').value(0);
        uid_t uid = 0;
        const auto [end, error] = std::from_chars(field.constData(), field.constData() + field.size(), uid);
        if (error != std::errc() || end != field.constData() + field.size())
            return std::nullopt;
        return uid;
    }
    return std::nullopt;
}

QByteArray executable(pid_t pid)
{
    char target[4096];
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t n = ::readlink(link.constData(), target, sizeof target);
    return n <= 0 || size_t(n) == sizeof target ? QByteArray() : QByteArray(target, n);
}

QByteArray resolved(const QString& path)
{
    char* real = ::realpath(encodePath(path).constData(), nullptr);
    if (!real)
        return {};
    const QByteArray result(real);
    std::free(real);
    return result;
}

// Through the system calls themselves: the C library's declarations of these are not
// usable from C++ in every version.
int pidfdOpen(pid_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

bool pidfdSignal(int pidfd, int signal)
{
    return ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
}

// Signals one process if it is the user's own and runs a program inside `prefix`. The
// process is pinned by a pidfd first, so a number reused meanwhile is never signalled.
void terminateIfInside(pid_t pid, const QByteArray& prefix)
{
    const UniqueFd process(pidfdOpen(pid));
    if (!process.valid())
        return;
    const auto uid = realUid(pid);
    if (!uid || *uid != ::getuid() || !executable(pid).startsWith(prefix))
        return;
    (void)pidfdSignal(process.get(), SIGTERM);
}

} // namespace

void terminateApplication(const QString&, const QString& bundlePath)
{
    const QByteArray bundle = resolved(bundlePath);
    if (bundle.isEmpty() || bundle == "/")
        return;
    const QByteArray prefix = bundle + '/';
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(proc)) {
        pid_t pid = 0;
        const char* name = entry->d_name;
        const char* end = name + std::strlen(name);
        const auto [last, error] = std::from_chars(name, end, pid);
        if (error == std::errc() && last == end && pid > 0 && pid != self)
            terminateIfInside(pid, prefix);
    }
    ::closedir(proc);
}

} // namespace Platform
