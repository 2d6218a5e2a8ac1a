#pragma once

#include <QList>

#include <optional>

// The processor's tick counters since start-up, the reading behind every processor load:
// for the whole machine and for each logical processor, in the system's order. Counters
// only grow (until they wrap); a load is the difference of two readings. Any thread.
namespace Platform {

struct CpuTicks {
    quint64 user = 0;
    quint64 system = 0;
    quint64 idle = 0;
    quint64 nice = 0;

    friend bool operator==(const CpuTicks&, const CpuTicks&) = default;
};

struct CpuTickCounters {
    CpuTicks total;
    QList<CpuTicks> processors;
    QList<int> processorIds; // the system's number of each processor (offline ones are not listed)
};

// Nothing when the counters cannot be read.
[[nodiscard]] std::optional<CpuTickCounters> cpuTicks();

} // namespace Platform
