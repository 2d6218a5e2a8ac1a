#pragma once

#include "smc/SMC.h"
#include "telemetry/BatteryDetail.h"
#include "telemetry/DiskDetail.h"
#include "telemetry/MemDetail.h"
#include "telemetry/NetDetail.h"

#include <QDateTime>
#include <QList>

#include <optional>

// One collection of the fast readings, taken by the collector and published by the
// telemetry engine. A plain value; a default one is the empty snapshot shown before the
// first collection.
struct CoreSnap {
    QDateTime date = QDateTime::currentDateTime(); // when the collection was taken
    double cpu = 0; // user + system, at most 1
    double user = 0; // user and nice share of processor time
    double system = 0;
    QList<double> cores; // load of each logical processor, in the system's order
    QList<double> load { 0, 0, 0 }; // load averages over 1, 5 and 15 minutes
    std::optional<double> gpu;
    MemDetail mem;
    double down = 0; // bytes per second
    double up = 0;
    NetDetail net;
    double read = 0; // disk bytes per second
    double write = 0;
    DiskDetail disk;
    std::optional<BatteryDetail> battery; // absent on a machine without one
    QList<SMC::Sensor> sensors;
    QList<SMC::Fan> fans;
    std::optional<double> power; // whole-system watts from the SMC

    // The mean temperature of the group's sensors; absent when it has none.
    [[nodiscard]] std::optional<double> temp(SMC::Sensor::Group group) const;
    // The hottest sensor of the group; absent when it has none.
    [[nodiscard]] std::optional<double> maxTemp(SMC::Sensor::Group group) const;

    friend bool operator==(const CoreSnap&, const CoreSnap&) = default;
};
