#pragma once

#include "telemetry/ProcInfo.h"

#include <QString>

#include <optional>

// Asking a listed process to quit, on the user's request from the processes view. GUI
// thread (the signal is sent at once; nothing waits for the process to end).
namespace ProcessQuit {

// Sends SIGTERM to the process, only while its pid still names the process the record was
// listed as (its start time; nothing is sent when the record has none). Nothing when the
// request went out, else the message for the user.
[[nodiscard]] std::optional<QString> ask(const ProcInfo& process);

} // namespace ProcessQuit
