#pragma once

#include <QtGlobal>

// The memory of the machine, in bytes unless stated. A plain value filled by the collector
// and read by the monitors and the alert engine.
struct MemDetail {
    quint64 total = 0; // physical memory
    quint64 app = 0; // anonymous pages less the purgeable ones
    quint64 wired = 0;
    quint64 compressed = 0;
    quint64 cached = 0; // purgeable and file-backed pages
    quint64 free = 0;
    quint64 swapUsed = 0;
    quint64 swapTotal = 0;
    qint64 pressureLevel = 1; // as the kernel reports it; 2 or more is pressure, 1 when not reported
    double pressure = 0; // fraction 0…1
    double pageIns = 0; // pages per second since the previous collection
    double pageOuts = 0;

    [[nodiscard]] quint64 used() const { return app + wired + compressed; }
    // used / total; 0 when the total is unknown.
    [[nodiscard]] double fraction() const { return total == 0 ? 0 : double(used()) / double(total); }

    friend bool operator==(const MemDetail&, const MemDetail&) = default;
};
