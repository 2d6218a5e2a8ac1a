#pragma once

#include "telemetry/ProcInfo.h"

#include <QString>

#include <optional>

// Asking a listed process to quit, on the user's request from the processes view. GUI
// thread (the signal is sent at once; nothing waits for the process to end).
namespace ProcessQuit {

// Sends SIGTERM to the process, only while its pid still names the process that was listed
// (`startTicks`, its start time then; nothing when unknown, and then nothing is sent). Nothing
// when the request went out, else the message for the user.
[[nodiscard]] std::optional<QString> ask(const ProcInfo& process, std::optional<quint64> startTicks);

} // namespace ProcessQuit
