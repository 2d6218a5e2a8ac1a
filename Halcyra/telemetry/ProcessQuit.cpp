#include "telemetry/ProcessQuit.h"

#include "core/L.h"

namespace ProcessQuit {

std::optional<QString> ask(const ProcInfo& process, std::optional<quint64> startTicks)
{
    (void)startTicks;
    return LF("Não foi possível encerrar “%@”.", process.name);
}

} // namespace ProcessQuit
