#include "platform/AdminPrompt.h"

namespace Platform {

ProcessRequest adminRequest(const QByteArray& command, const QString&, const QByteArray& input)
{
    // pkexec asks through the desktop's polkit agent and runs the shell as root; the
    // command stays one argument, so nothing in it is read twice. pkexec hands its standard
    // input on (and closes every other descriptor). Without an agent it would ask on the
    // terminal, but commands have none (Process.h): it fails at once, and its error output,
    // which says there is no agent, is what the user is shown.
    return { QByteArrayLiteral("/usr/bin/pkexec"), { QByteArrayLiteral("/bin/sh"), QByteArrayLiteral("-c"), command },
        false, input };
}

bool adminPromptDismissed(const ProcessResult& result)
{
    // pkexec's status when the user dismissed the prompt or was not authorised.
    return result.started && result.exitStatus == 126;
}

} // namespace Platform
