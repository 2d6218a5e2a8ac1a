#pragma once

#include "platform/Process.h"

#include <QByteArray>
#include <QString>

// Running a command line with administrator rights behind the system's password prompt.
namespace Platform {

// The process that runs `command` as administrator, `input` on its standard input: on macOS
// osascript with the AppleScript line `appleScript`; on Linux `pkexec /bin/sh -c <command>`,
// the command as one argument of its own.
[[nodiscard]] ProcessRequest adminRequest(
    const QByteArray& command, const QString& appleScript, const QByteArray& input = {});

// Whether the user dismissed the prompt rather than the command failing: AppleScript's
// error -128 on macOS, pkexec's exit status 126 on Linux.
[[nodiscard]] bool adminPromptDismissed(const ProcessResult& result);

} // namespace Platform
