#pragma once

#include "telemetry/Telemetry.h"

#include <QDateTime>
#include <QString>

#include <memory>

// A machine for the monitor's tests and pictures: /proc and /sys files under the test's
// system root that the real collector reads, counters that move between collections, and a
// real telemetry engine over them whose collections are stamped by a clock of the test's.
// The slow probes that would go out to the network or the system bus answer what the
// machine says (latency, public address, Wi-Fi, disk health).
namespace MonFixture {

struct Machine {
    bool gpu = true;
    bool wifi = true;
    bool volume = true; // a USB stick mounted
    bool pressure = false; // memory under critical pressure
    bool systemDiskHealth = false; // the disk's health asked of the system itself
    bool battery = false; // a laptop's battery, on battery power
    // The emulated SMC's table: a file name under resources/smc or an absolute path; empty:
    // the app's own SMC (HALCYRA_SMC_TABLE); "none": no controller at all.
    QString smc = {};
};

// Writes the machine's files afresh.
void write(const Machine& machine);

// Moves the counters on by one collection `seconds` after the last (`step` shapes the curves).
void advance(const Machine& machine, int step, double seconds);

// The time of the next collection; moved on by the test.
QDateTime& clock();

// A real engine over the machine's files; its collections, and the collector's rates, take
// the time from `clock()`.
std::unique_ptr<Telemetry> engine(const Machine& machine);

// Stops the engine's timer once a collection is in and none runs, so that pictures stay
// still: the counts of its users go to 0 (later releases stop there). False when no
// collection came in time.
[[nodiscard]] bool freeze(Telemetry& tel, int timeoutMs = 5000);

// The laptop's battery files: discharging at 61 %, or charging from a 65 W adapter.
void writeBattery(bool charging);

// What the process list and the Bluetooth probe of every engine answer from now on; both
// empty at first.
void setProcesses(const QList<ProcInfo>& processes);
void setDevices(const QList<BTDevice>& devices);

// Runs `count` collections `seconds` apart, the counters moving between them, and waits for
// each to be published.
[[nodiscard]] bool collect(Telemetry& tel, const Machine& machine, int count, double seconds);

// The fan daemon as an installation on this host leaves it under the system root (its job
// file and `program`), or gone again.
void installFanDaemon(const QByteArray& program);
void removeFanDaemon();

// The administrator command lines the fan control runs on this host to install `bundled`
// and to remove the daemon.
[[nodiscard]] QString fanInstallLine(const QString& bundled);
[[nodiscard]] QString fanUninstallLine();

} // namespace MonFixture
