#pragma once

#include <QtGlobal>

#include <optional>

// The machine's memory as a Mac's virtual-memory statistics describe it: the same figures
// and meanings, so that what is made of them reads the same on every host. Any thread.
namespace Platform {

struct VmStatistics {
    quint64 app = 0; // bytes of programs' own memory
    quint64 wired = 0; // bytes the kernel holds and never pages out
    quint64 compressed = 0; // bytes the compressed store occupies
    quint64 cached = 0; // bytes of file data and buffers the system can drop
    quint64 free = 0; // bytes unused
    quint64 pageIns = 0; // pages read back in, since start-up
    quint64 pageOuts = 0; // pages written out, since start-up
};

struct SwapUsage {
    quint64 total = 0;
    quint64 used = 0;
};

struct MemoryStats {
    quint64 total = 0; // physical memory
    std::optional<VmStatistics> vm;
    std::optional<SwapUsage> swap;
    // The system's pressure level: 1 normal, 2 warning, 4 critical.
    std::optional<qint64> pressureLevel;
    // The share of memory still available, in percent (0…100).
    std::optional<qint64> memoryLevel;
};

// Each part absent when the system does not report it.
[[nodiscard]] MemoryStats memoryStats();

} // namespace Platform
