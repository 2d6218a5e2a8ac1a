#pragma once

#include <QtGlobal>

// What the kernel counts for a running process of this machine (Linux's /proc).
namespace ProcStat {

struct Usage {
    double own = 0; // seconds on a processor, user and system, of all its threads, ended ones too
    double children = 0; // the same for its child processes that ended and were waited for
};

// The usage so far; zero for a process that is gone.
[[nodiscard]] Usage usage(qint64 pid);

// The resident memory in KiB; zero for a process that is gone.
[[nodiscard]] qint64 residentKiB(qint64 pid);
// The most it has held resident so far (its high-water mark), in KiB; zero for one that is gone.
[[nodiscard]] qint64 peakResidentKiB(qint64 pid);

} // namespace ProcStat
