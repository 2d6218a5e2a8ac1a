#pragma once

#include <QtGlobal>

#include <algorithm>

// The start-up volume, in bytes. A plain value.
struct DiskDetail {
    qint64 total = 0;
    qint64 free = 0; // the larger of the available space and the space available for important use
    qint64 purgeable = 0; // what the system can free on demand

    // total − free, never below 0.
    [[nodiscard]] qint64 used() const { return std::max<qint64>(total - free, 0); }

    friend bool operator==(const DiskDetail&, const DiskDetail&) = default;
};
