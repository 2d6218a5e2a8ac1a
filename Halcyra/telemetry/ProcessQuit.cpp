#include "telemetry/ProcessQuit.h"

#include "core/L.h"
#include "platform/TerminateProcess.h"

namespace ProcessQuit {

std::optional<QString> ask(const ProcInfo& process)
{
    // Without the start time of the listed process, the pid alone might name another one.
    const Platform::TerminateOutcome outcome = process.startTicks
        ? Platform::terminateProcess(process.pid, *process.startTicks)
        : Platform::TerminateOutcome::failed;
    switch (outcome) {
    case Platform::TerminateOutcome::sent:
        return std::nullopt;
    case Platform::TerminateOutcome::notPermitted:
        return LF("“%@” é um processo do sistema e não pode ser encerrado por aqui.", process.name);
    case Platform::TerminateOutcome::failed:
        break;
    }
    return LF("Não foi possível encerrar “%@”.", process.name);
}

} // namespace ProcessQuit
