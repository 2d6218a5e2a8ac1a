#include "platform/LoadAverage.h"

#include "platform/SystemPaths.h"
#include "platform/linux/KernelText.h"
#include "platform/linux/ProcFiles.h"

namespace Platform {

std::optional<std::array<double, 3>> loadAverage()
{
    // What getloadavg(3) reads, under the system root.
    return KernelText::parseLoadAvg(ProcFiles::read(systemPath(QStringLiteral("/proc/loadavg"))));
}

} // namespace Platform
