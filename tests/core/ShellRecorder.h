#pragma once

#include "platform/PathCodec.h"
#include "platform/Process.h"

#include <QStringList>

// Records every command line given to the shell and answers as a missing tool would;
// everything else goes to the runner it replaced (an AdminRecorder made before it), else runs.
class ShellRecorder {
public:
    ShellRecorder()
    {
        m_previous = Platform::setProcessRunner([this](const Platform::ProcessRequest& request) {
            if (request.program != "/bin/zsh")
                return m_previous ? m_previous(request) : Platform::spawnProcess(request);
            lines.append(Platform::decodePath(request.arguments.value(1)));
            Platform::ProcessResult missing;
            missing.started = true;
            missing.exitStatus = 127;
            return missing;
        });
    }
    ~ShellRecorder() { Platform::setProcessRunner(m_previous); }
    QStringList lines;

private:
    Platform::ProcessRunner m_previous;
};
