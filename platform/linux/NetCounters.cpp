/*
 * Network byte counters from /proc/net/dev, read at the path systemPath gives. netBytes adds the
 * cumulative counts of interfaces whose names look like adapters, so loopback and other names
 * outside these prefixes are left out.
 */
#include "platform/NetCounters.h"

#include "platform/SystemPaths.h"
#include "platform/linux/KernelText.h"
#include "platform/linux/ProcFiles.h"

#include <array>

namespace Platform {

QList<InterfaceBytes> interfaceBytes()
{
    return KernelText::parseNetDev(ProcFiles::read(systemPath(QStringLiteral("/proc/net/dev"))));
}

bool isHardwareInterface(const QString& name)
{
    // The adapters' names: systemd's predictable ones (enp3s0, eno1, wlp2s0) and the
    // kernel's own (eth0, wlan0).
    static const std::array<QLatin1String, 3> prefixes { QLatin1String("en"), QLatin1String("eth"),
        QLatin1String("wl") };
    for (const QLatin1String& prefix : prefixes) {
        // Any name starting with a prefix counts, so "en" also matches names beyond the examples.
        if (name.startsWith(prefix))
            return true;
    }
    return false;
}

NetBytes netBytes()
{
    NetBytes total;
    // The sum adds cumulative counters; a rate needs two calls subtracted.
    for (const InterfaceBytes& counters : interfaceBytes()) {
        if (!isHardwareInterface(counters.name))
            continue;
        total.received += counters.received;
        total.sent += counters.sent;
    }
    return total;
}

} // namespace Platform
