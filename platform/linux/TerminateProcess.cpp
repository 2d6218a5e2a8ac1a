#include "platform/TerminateProcess.h"

#include "platform/UniqueFd.h"
#include "platform/linux/ProcFiles.h"
#include "platform/linux/ProcessText.h"

#include <QString>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform {
namespace {

TerminateOutcome outcomeOf(int error)
{
    return error == EPERM ? TerminateOutcome::notPermitted : TerminateOutcome::failed;
}

// The live process table, whatever the system root: the signal goes to a live process.
bool startedAt(qint32 pid, quint64 startTicks)
{
    const auto stat = ProcessText::parseStat(ProcFiles::read(QStringLiteral("/proc/%1/stat").arg(pid)));
    return stat && stat->startTicks == startTicks;
}

} // namespace

TerminateOutcome terminateProcess(qint32 pid, quint64 startTicks)
{
    if (pid <= 0)
        return TerminateOutcome::failed;
    // A descriptor of the process opened first, checked second: if the pid was reused in
    // between, the check sees the newcomer's start time and nothing is sent.
    const UniqueFd handle(int(::syscall(SYS_pidfd_open, pid, 0)));
    if (!handle.valid() && errno != ENOSYS)
        return outcomeOf(errno);
    if (!startedAt(pid, startTicks))
        return TerminateOutcome::failed;
    const long sent
        = handle.valid() ? ::syscall(SYS_pidfd_send_signal, handle.get(), SIGTERM, nullptr, 0) : ::kill(pid, SIGTERM);
    return sent == 0 ? TerminateOutcome::sent : outcomeOf(errno);
}

} // namespace Platform
