#pragma once

#include <QtGlobal>

// Bytes read from and written to the machine's disks since start-up, summed over the whole
// physical disks (partitions and stacked devices would count the same bytes twice). Any thread.
namespace Platform {

struct DiskBytes {
    quint64 read = 0;
    quint64 written = 0;
};

// (0, 0) when the counters cannot be read.
[[nodiscard]] DiskBytes diskBytes();

} // namespace Platform
