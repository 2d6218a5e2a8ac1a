#pragma once

#include <QList>
#include <QString>

#include <optional>

// The running processes with the counters behind their processor use. Any thread; a walk of
// the whole table, so not for the GUI thread.
namespace Platform {

struct ProcessEntry {
    qint32 pid = 0;
    QString name; // the command name
    quint32 uid = 0; // the real user id of the owner
    qint64 residentBytes = 0;
    quint64 cpuTicks = 0; // user + system time since the process started
    quint64 startTicks = 0; // when it started, in ticks after boot; with the pid, names it
};

struct ProcessTable {
    QList<ProcessEntry> processes; // in the order of the process table
    double uptime = 0; // seconds since boot when the table was read
    double ticksPerSecond = 100;
};

// Processes that end while the table is read are left out; nothing when it cannot be read.
[[nodiscard]] std::optional<ProcessTable> processTable();

} // namespace Platform
