/*
 * Builds each snapshot of fast readings and turns the system's cumulative counters into rates and
 * loads. core() takes one clock time and uses it for every rate. Each rate pairs the current
 * network, disk, page or processor-tick counters with the previous reading kept in the instance,
 * so rates begin only from the second call. Per-processor loads come from tick differences and are
 * reordered efficiency cores first when the system's processor numbers line up with the counters.
 * Temperatures, fans and power are read only while the SMC client is open.
 */
#include "telemetry/Collector.h"

#include "platform/CpuTicks.h"
#include "platform/DiskActivity.h"
#include "platform/GpuLoad.h"
#include "platform/LoadAverage.h"
#include "platform/Machine.h"
#include "platform/MemoryStats.h"
#include "platform/ProcessorKinds.h"
#include "smc/SMC.h"
#include "telemetry/CounterRate.h"

#include <algorithm>

Collector::Collector()
    : Collector(SMC::shared())
{ }

// An empty clock falls back to the system time; the efficiency processor numbers are read once
// here and reused by every snapshot.
Collector::Collector(SMC& smc, Clock clock)
    : m_smc(smc)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_efficient(Platform::efficiencyProcessors())
{ }

CoreSnap Collector::core()
{
    CoreSnap snap;
    const QDateTime now = m_clock();
    snap.date = now;
    readProcessor(snap);
    if (const auto loads = Platform::loadAverage())
        snap.load = { (*loads)[0], (*loads)[1], (*loads)[2] };
    snap.gpu = gpuUsage();
    snap.mem = memDetail(now);

    const Platform::NetBytes net = netBytes();
    // The counters are stored even on the first call, so down and up are filled only from the
    // second snapshot on.
    if (m_prevNet) {
        const double seconds = CounterRate::secondsBetween(m_prevNet->at, now);
        snap.down = CounterRate::perSecond(net.received, m_prevNet->first, seconds);
        snap.up = CounterRate::perSecond(net.sent, m_prevNet->second, seconds);
    }
    m_prevNet = Counters { net.received, net.sent, now };
    snap.net = netDetail();
    // Set after netDetail() so the snapshot's totals are the same counters the rates were made
    // from.
    snap.net.totalIn = net.received;
    snap.net.totalOut = net.sent;

    const DiskBytes disk = diskBytes();
    if (m_prevDisk) {
        const double seconds = CounterRate::secondsBetween(m_prevDisk->at, now);
        snap.read = CounterRate::perSecond(disk.read, m_prevDisk->first, seconds);
        snap.write = CounterRate::perSecond(disk.written, m_prevDisk->second, seconds);
    }
    m_prevDisk = Counters { disk.read, disk.written, now };
    snap.disk = diskSpace();
    snap.battery = battery();

    // Without an open SMC client the sensor, fan and power fields keep their defaults.
    if (m_smc.isOpen()) {
        snap.sensors = m_smc.sensors();
        snap.fans = m_smc.fans();
        snap.power = m_smc.systemPower();
    }
    return snap;
}

void Collector::readProcessor(CoreSnap& snap)
{
    const auto counters = Platform::cpuTicks();
    // When the tick counters can't be read, the previous reading is kept and the snapshot's cores
    // and loads are left untouched.
    if (!counters)
        return;
    // Kept as 32-bit counters: a counter that wrapped still gives its true small advance.
    QList<QList<quint32>> current;
    current.reserve(counters->processors.size());
    for (const Platform::CpuTicks& t : counters->processors)
        current.append({ quint32(t.user), quint32(t.system), quint32(t.idle), quint32(t.nice) });
    loadsFrom(m_prevCore, current, snap);
    m_prevCore = current;
    // Reordering needs one processor number per core; when the counts differ or the machine has no
    // efficiency cores, the system's order stands.
    if (m_efficient.isEmpty() || counters->processorIds.size() != snap.cores.size())
        return;
    // Efficiency cores first, each kind in the system's order: the kernel numbers a hybrid
    // part's performance threads first, and the views label the leading columns as efficient.
    QList<double> efficient;
    QList<double> performance;
    for (qsizetype i = 0; i < snap.cores.size(); ++i)
        (m_efficient.contains(counters->processorIds.at(i)) ? efficient : performance).append(snap.cores.at(i));
    snap.cores = efficient + performance;
}

void Collector::loadsFrom(
    const std::optional<QList<QList<quint32>>>& previous, const QList<QList<quint32>>& current, CoreSnap& snap)
{
    snap.cores.clear();
    snap.user = 0;
    snap.system = 0;
    // A first reading, or a change in the processor count, gives a zero load for each current
    // processor and a cpu of 0.
    if (!previous || previous->size() != current.size()) {
        snap.cores = QList<double>(current.size(), 0.0);
    } else {
        double userTicks = 0;
        double systemTicks = 0;
        double totalTicks = 0;
        for (qsizetype i = 0; i < current.size(); ++i) {
            double delta[4] {};
            // Only counters present in both readings are used, up to four; a missing one counts as
            // 0.
            for (int k = 0; k < 4 && k < current.at(i).size() && k < previous->at(i).size(); ++k)
                delta[k] = double(quint32(current.at(i).at(k) - previous->at(i).at(k)));
            const double sum = delta[0] + delta[1] + delta[2] + delta[3];
            // A core's busy share is user plus system plus nice over all four; advances of 30, 10,
            // 50 and 10 give 50/100 = 0.5, and a core with no advance shows 0.
            snap.cores.append(sum > 0 ? (delta[0] + delta[1] + delta[3]) / sum : 0);
            // Nice ticks count toward the user share of the totals.
            userTicks += delta[0] + delta[3];
            systemTicks += delta[1];
            totalTicks += sum;
        }
        if (totalTicks > 0) {
            snap.user = userTicks / totalTicks;
            snap.system = systemTicks / totalTicks;
        }
    }
    // Capped at 1 in case the two shares round above it.
    snap.cpu = std::min(snap.user + snap.system, 1.0);
}

MemDetail Collector::memDetail(const QDateTime& now)
{
    const Platform::MemoryStats stats = Platform::memoryStats();
    MemDetail mem;
    mem.total = stats.total;
    if (stats.vm) {
        const Platform::VmStatistics& vm = *stats.vm;
        mem.app = vm.app;
        mem.wired = vm.wired;
        mem.compressed = vm.compressed;
        mem.cached = vm.cached;
        mem.free = vm.free;
        // Page rates also need a previous reading, so they stay unset until the second call that
        // has VM statistics.
        if (m_prevPages) {
            const double seconds = CounterRate::secondsBetween(m_prevPages->at, now);
            mem.pageIns = CounterRate::perSecond(vm.pageIns, m_prevPages->first, seconds);
            mem.pageOuts = CounterRate::perSecond(vm.pageOuts, m_prevPages->second, seconds);
        }
        m_prevPages = Counters { vm.pageIns, vm.pageOuts, now };
    }
    if (stats.swap) {
        mem.swapUsed = stats.swap->used;
        mem.swapTotal = stats.swap->total;
    }
    // A missing pressure level reads as 1.
    mem.pressureLevel = stats.pressureLevel.value_or(1);
    // Pressure is the complement of the level as a fraction: a level of 70 gives 0.3, and values
    // outside 0 to 100 clamp to 1 or 0.
    if (stats.memoryLevel)
        mem.pressure = std::clamp(double(100 - *stats.memoryLevel) / 100.0, 0.0, 1.0);
    return mem;
}

std::optional<double> Collector::gpuUsage()
{
    const QList<double> busy = Platform::gpuBusyPercents();
    if (busy.isEmpty())
        return std::nullopt;
    // Reports the busiest GPU: percents of 20 and 85 give 0.85.
    return std::clamp(*std::max_element(busy.cbegin(), busy.cend()) / 100.0, 0.0, 1.0);
}

Platform::NetBytes Collector::netBytes()
{
    return Platform::netBytes();
}

Collector::DiskBytes Collector::diskBytes()
{
    const Platform::DiskBytes bytes = Platform::diskBytes();
    return { bytes.read, bytes.written };
}

DiskDetail Collector::diskSpace()
{
    // Linux keeps nothing that it frees on demand: the space available for important use is
    // the space available.
    const auto space = Platform::volumeSpace(QStringLiteral("/"));
    if (!space)
        return {};
    return { space->total, space->available, 0 };
}

int Collector::efficiencyCores()
{
    // A function-local static, so the system is asked only on the first call, and C++ makes that
    // initialisation thread-safe.
    static const int count = int(Platform::efficiencyProcessors().size());
    return count;
}
