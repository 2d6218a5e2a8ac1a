#pragma once

#include "platform/Process.h"
#include "platform/UniqueFd.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <thread>
#include <unistd.h>

// The administrator prompt in tests: what would go through it, recorded and answered by the
// test, and, for a test that runs as another user, a way to have root run it for real.

// Every administrator command, recorded with its standard input and answered by `answer`:
// `grant` runs it as this user instead of asking, else the prompt is dismissed.
class AdminRecorder {
public:
    using Answer = std::function<Platform::ProcessResult(const QByteArray& command, const QByteArray& input)>;

    // Runs the command here, as this user, with its input.
    static Platform::ProcessResult runHere(const QByteArray& command, const QByteArray& input)
    {
        return Platform::spawnProcess({ "/bin/sh", { "-c", command }, false, input });
    }

    explicit AdminRecorder(bool grant)
        : AdminRecorder(grant ? Answer(runHere) : Answer([](const QByteArray&, const QByteArray&) {
            Platform::ProcessResult dismissed;
            dismissed.started = true;
            dismissed.exitStatus = 126;
            return dismissed;
        }))
    { }
    explicit AdminRecorder(Answer answer)
    {
        m_previous = Platform::setProcessRunner([this, answer](const Platform::ProcessRequest& request) {
            if (request.program != "/usr/bin/pkexec")
                return Platform::spawnProcess(request);
            commands.append(request.arguments.value(2));
            inputs.append(request.input);
            return answer(request.arguments.value(2), request.input);
        });
    }
    ~AdminRecorder() { Platform::setProcessRunner(m_previous); }
    QList<QByteArray> commands;
    QList<QByteArray> inputs;

private:
    Platform::ProcessRunner m_previous;
};

// Runs administrator commands for real, as root, for a child process that runs as another
// user (TestEnv::asUnprivileged): the child sends each command over one pipe, a thread here
// runs it and sends back its exit status and output over another.
class RootService {
public:
    RootService()
    {
        if (::pipe2(m_requests, O_CLOEXEC) != 0 || ::pipe2(m_replies, O_CLOEXEC) != 0)
            qFatal("no pipes for the root service");
        m_thread = std::thread([this] {
            m_waiting.store(true);
            while (const auto command = receive(m_requests[0])) {
                const auto input = receive(m_requests[0]);
                const auto result
                    = Platform::spawnProcess({ "/bin/sh", { "-c", *command }, false, input.value_or(QByteArray()) });
                send(m_replies[1], QByteArray::number(result.exitStatus));
                send(m_replies[1], result.out);
            }
        });
        // The child is made by fork(): no thread may be inside the allocator then, holding a
        // lock the child would wait for. Once started, the service only waits to read.
        while (!m_waiting.load())
            std::this_thread::yield();
    }
    ~RootService()
    {
        ::close(m_requests[1]);
        m_thread.join();
        for (int fd : { m_requests[0], m_replies[0], m_replies[1] })
            ::close(fd);
    }
    RootService(const RootService&) = delete;
    RootService& operator=(const RootService&) = delete;

    // In the child: the answer to the administrator prompt.
    Platform::ProcessResult run(const QByteArray& command, const QByteArray& input) const
    {
        Platform::ProcessResult result;
        send(m_requests[1], command);
        send(m_requests[1], input);
        const auto status = receive(m_replies[0]);
        const auto out = receive(m_replies[0]);
        result.started = status && out;
        result.exitStatus = status ? status->toInt() : -1;
        result.out = out.value_or(QByteArray());
        return result;
    }

private:
    static void send(int fd, const QByteArray& bytes)
    {
        const qint64 size = bytes.size();
        if (!Platform::writeAll(fd, QByteArray(reinterpret_cast<const char*>(&size), sizeof size) + bytes))
            qFatal("the root service's pipe broke");
    }
    static bool readAll(int fd, char* into, qint64 size)
    {
        for (qint64 done = 0; done < size;) {
            const ssize_t n = ::read(fd, into + done, size_t(size - done));
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
    static std::optional<QByteArray> receive(int fd)
    {
        qint64 size = 0;
        if (!readAll(fd, reinterpret_cast<char*>(&size), sizeof size))
            return std::nullopt;
        QByteArray bytes(size, Qt::Uninitialized);
        return readAll(fd, bytes.data(), size) ? std::optional<QByteArray>(bytes) : std::nullopt;
    }

    std::atomic<bool> m_waiting { false };
    int m_requests[2];
    int m_replies[2];
    std::thread m_thread;
};
