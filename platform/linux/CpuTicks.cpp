/*
 * Reads /proc/stat, found through systemPath, and hands its text to the kernel-text parser for the
 * CPU tick counters.
 */
#include "platform/CpuTicks.h"

#include "platform/SystemPaths.h"
#include "platform/linux/KernelText.h"
#include "platform/linux/ProcFiles.h"

namespace Platform {

std::optional<CpuTickCounters> cpuTicks()
{
    return KernelText::parseProcStat(ProcFiles::read(systemPath(QStringLiteral("/proc/stat"))));
}

} // namespace Platform
