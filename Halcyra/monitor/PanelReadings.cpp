/*
 * Copies one moment's values from the panel's SystemMonitor and the shared Telemetry into a fresh
 * PanelReadings, adding the last-cleaning date and the time the caller passes in.
 */
#include "monitor/PanelReadings.h"

#include "monitor/PanelTexts.h"
#include "telemetry/Telemetry.h"

PanelReadings PanelReadings::gather(
    const SystemMonitor& mon, const Telemetry& tel, std::optional<QDateTime> lastClean, QDateTime now)
{
    PanelReadings r;
    r.disk = mon.disk();
    r.diskFree = mon.diskFreeFraction();
    r.mem = mon.mem();
    r.memFraction = mon.memFraction();
    r.cpu = mon.cpu();
    r.battery = mon.battery();
    r.up = mon.up();
    r.down = mon.down();
    r.wifi = mon.wifi();
    r.netHistory = mon.netHistory();
    r.volumes = mon.volumes();
    r.trashSize = mon.trashSize();
    r.model = mon.model();
    r.ready = tel.ready();
    r.pressureLevel = tel.snap().mem.pressureLevel;
    r.cpuTemp = tel.cpuTemp();
    // With no fan reported, fanRpm stays empty.
    if (!tel.snap().fans.isEmpty())
        r.fanRpm = tel.snap().fans.first().rpm;
    const Telemetry::History& temps = tel.tempH();
    r.temps.reserve(std::min<qsizetype>(temps.size(), PanelTexts::temperatureSamples));
    // Only the newest temperatureSamples values are kept: with 100 samples i starts at 40, with 10
    // it starts at 0.
    for (qsizetype i = std::max<qsizetype>(0, temps.size() - PanelTexts::temperatureSamples); i < temps.size(); ++i)
        r.temps << temps[i].v;
    r.ping = tel.ping();
    // The first process with the highest processor use, or nothing for an empty list.
    r.busiest = PanelTexts::mostActive(tel.processes());
    r.bluetooth = tel.bluetooth();
    r.lastClean = std::move(lastClean);
    r.now = std::move(now);
    return r;
}
