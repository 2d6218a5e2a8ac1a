#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Totals of the machine that the cleanup screens and the monitors show.
namespace Platform {

struct VolumeSpace {
    qint64 total = 0; // capacity of the volume
    qint64 available = 0; // what an ordinary user can still write
};

// The volume holding `path`; nothing when it cannot be read.
std::optional<VolumeSpace> volumeSpace(const QString& path);

// Installed physical memory in bytes (0 when unknown).
quint64 physicalMemory();

// Memory in use by programs and the kernel, in bytes: what is not free and cannot be
// handed back at once. Nothing when the statistics cannot be read.
std::optional<quint64> usedMemory();

// The page size of the virtual-memory system.
quint64 pageSize();

} // namespace Platform
