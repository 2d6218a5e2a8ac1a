#include "telemetry/ProcInfo.h"

#include <QHashFunctions>

// Hashes every compared field, with startTicks' presence, so equal records hash equal.
size_t qHash(const ProcInfo& process, size_t seed)
{
    return qHashMulti(seed, process.pid, process.name, process.cpu, process.mem, process.uid,
        process.startTicks.has_value(), process.startTicks.value_or(0));
}
