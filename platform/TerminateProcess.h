#pragma once

#include <QtGlobal>

// Asking a process to quit with SIGTERM, safely against a pid that has been reused. Any thread.
namespace Platform {

enum class TerminateOutcome {
    sent, // the signal went out
    notPermitted, // the process belongs to someone else (EPERM)
    failed, // it has gone, the pid names another process now, or the system refused otherwise
};

// Sends SIGTERM to `pid` only while it still names the process that started at `startTicks`
// (clock ticks after boot, as the process table gave it). The check and the signal go
// through one handle on the process where the system offers one, so a process that ends in
// between can never be confused with a newer one under the same pid.
[[nodiscard]] TerminateOutcome terminateProcess(qint32 pid, quint64 startTicks);

} // namespace Platform
