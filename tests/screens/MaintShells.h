#pragma once

#include "platform/PathCodec.h"
#include "platform/Process.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>

// The shell and the administrator prompt of the maintenance routines, recorded and answered
// by the test: every command line in the order given, each answered by `answer` (by default a
// success with no output). With `holdAdmin`, the administrator prompt waits for release(), so a
// test can look at a run in progress without timing anything.
class MaintShells {
public:
    struct Call {
        bool admin = false;
        QString command;
        friend bool operator==(const Call&, const Call&) = default;
    };
    using Answer = std::function<Platform::ProcessResult(const Call& call)>;

    explicit MaintShells(Answer answer = {}, bool holdAdmin = false)
        : m_answer(std::move(answer))
        , m_hold(holdAdmin)
    {
        m_previous = Platform::setProcessRunner([this](const Platform::ProcessRequest& request) {
            Call call;
            if (request.program == "/bin/zsh")
                call = { false, Platform::decodePath(request.arguments.value(1)) };
            else if (request.program == "/usr/bin/pkexec")
                call = { true, Platform::decodePath(request.arguments.value(2)) };
            else
                return Platform::spawnProcess(request);
            {
                const QMutexLocker lock(&m_mutex);
                m_calls << call;
            }
            if (call.admin && m_hold)
                m_gate.acquire();
            return m_answer ? m_answer(call) : done(0, {});
        });
    }
    ~MaintShells()
    {
        // A run a failed test left waiting ends before the recorder goes.
        m_hold = false;
        m_gate.release(1000);
        QThreadPool::globalInstance()->waitForDone();
        Platform::setProcessRunner(m_previous);
    }
    MaintShells(const MaintShells&) = delete;
    MaintShells& operator=(const MaintShells&) = delete;

    [[nodiscard]] QList<Call> calls() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    void release() { m_gate.release(); }

    // A command that ran and ended with `status`, its output `out` (standard output, and for
    // the shell standard error with it).
    static Platform::ProcessResult done(int status, const QByteArray& out)
    {
        Platform::ProcessResult result;
        result.started = true;
        result.exitStatus = status;
        result.out = out;
        return result;
    }
    // The administrator prompt dismissed.
    static Platform::ProcessResult dismissed() { return done(126, {}); }

private:
    Answer m_answer;
    std::atomic<bool> m_hold;
    mutable QMutex m_mutex;
    QList<Call> m_calls;
    QSemaphore m_gate;
    Platform::ProcessRunner m_previous;
};
