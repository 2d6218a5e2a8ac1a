#pragma once

#include "core/FS.h"
#include "telemetry/BTDevice.h"
#include "telemetry/ProcInfo.h"
#include "telemetry/SystemMonitor.h"
#include "telemetry/VolumeInfo.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Telemetry;

// Everything the menu-bar panel shows of the machine, taken at one moment from its own sampler,
// the shared telemetry and the date of the last cleaning. A plain value: the panel shows one
// whole set at a time, and pictures and benchmarks hand it sets of their own.
struct PanelReadings {
    // The panel's sampler.
    FS::DiskTotals disk;
    double diskFree = 1; // fraction of the start-up volume
    FS::MemoryTotals mem;
    double memFraction = 0;
    double cpu = 0; // fraction of the whole machine
    SystemMonitor::OptionalBattery battery;
    double up = 0; // bytes per second
    double down = 0;
    std::optional<QString> wifi;
    QList<double> netHistory; // bytes per second, oldest first
    QList<VolumeInfo> volumes;
    std::optional<qint64> trashSize;
    QString model;
    // The shared telemetry.
    bool ready = false;
    qint64 pressureLevel = 1;
    std::optional<double> cpuTemp; // °C
    std::optional<double> fanRpm; // the first fan's
    QList<double> temps; // the last processor temperatures, °C, oldest first
    std::optional<double> ping; // ms
    std::optional<ProcInfo> busiest;
    QList<BTDevice> bluetooth;
    // The store.
    std::optional<QDateTime> lastClean;
    QDateTime now;

    // What the sources hold now.
    [[nodiscard]] static PanelReadings gather(
        const SystemMonitor& mon, const Telemetry& tel, std::optional<QDateTime> lastClean, QDateTime now);
};
