#include "platform/MemoryStats.h"

#include "platform/SystemPaths.h"
#include "platform/linux/KernelText.h"
#include "platform/linux/ProcFiles.h"

#include <QHash>

#include <algorithm>

namespace Platform {
namespace {

using Fields = QHash<QByteArray, quint64>;

quint64 below(quint64 value, quint64 minus)
{
    return value > minus ? value - minus : 0;
}

// Held by the kernel itself, never paged out: unreclaimable slab, kernel stacks, page tables.
quint64 wiredOf(const Fields& info)
{
    return info.value("SUnreclaim") + info.value("KernelStack") + info.value("PageTables");
}

// The used memory is what free(1) calls used (total less available); what is neither
// wired nor compressed of it counts as the programs'.
VmStatistics vmOf(const Fields& info, const Fields& vmstat)
{
    VmStatistics vm;
    vm.wired = wiredOf(info);
    vm.compressed = info.value("Zswap");
    const quint64 used = below(info.value("MemTotal"), info.value("MemAvailable"));
    vm.app = below(used, vm.wired + vm.compressed);
    vm.cached = info.value("Buffers") + info.value("Cached") + info.value("SReclaimable");
    vm.free = info.value("MemFree");
    // Pages moved to and from swap: what paging means to the user.
    vm.pageIns = vmstat.value("pswpin");
    vm.pageOuts = vmstat.value("pswpout");
    return vm;
}

Fields parseVmstat(const QByteArray& text)
{
    Fields fields;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space <= 0)
            continue;
        if (const auto value = KernelText::parseInteger(line.mid(space + 1)); value && *value >= 0)
            fields.insert(line.left(space), quint64(*value));
    }
    return fields;
}

// Stalls of the last ten seconds: every task waiting for memory a tenth of the time is
// critical, some task waiting more than a seventh of it is a warning.
std::optional<qint64> levelOf(const std::optional<KernelText::Pressure>& stall)
{
    if (!stall)
        return std::nullopt;
    if (stall->full10 >= 10)
        return 4;
    return stall->some10 >= 15 ? 2 : 1;
}

} // namespace

MemoryStats memoryStats()
{
    const Fields info = ProcFiles::parseMeminfo(ProcFiles::read(systemPath(QStringLiteral("/proc/meminfo"))));
    MemoryStats stats;
    stats.total = info.value("MemTotal");
    if (info.contains("MemTotal") && info.contains("MemAvailable")) {
        stats.vm = vmOf(info, parseVmstat(ProcFiles::read(systemPath(QStringLiteral("/proc/vmstat")))));
        stats.memoryLevel
            = qint64(std::min<quint64>(100, info.value("MemAvailable") * 100 / std::max<quint64>(stats.total, 1)));
    }
    if (info.contains("SwapTotal") && info.contains("SwapFree"))
        stats.swap = SwapUsage { info.value("SwapTotal"), below(info.value("SwapTotal"), info.value("SwapFree")) };
    stats.pressureLevel
        = levelOf(KernelText::parsePressure(ProcFiles::read(systemPath(QStringLiteral("/proc/pressure/memory")))));
    return stats;
}

} // namespace Platform
