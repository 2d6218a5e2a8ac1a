#include "platform/Process.h"

#include "platform/UniqueFd.h"

#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace Platform {
namespace {

QMutex runnerLock;
ProcessRunner installedRunner;

// The process groups of the readings running now, and whether readings have been stopped.
// A group is listed from its spawn, under the lock, until before its leader is reaped, so
// that stopReadings() never signals a process id that the system gave out again.
QMutex readingsLock;
QList<pid_t> readingGroups;
bool readingsStopped = false;

struct Pipe {
    UniqueFd read;
    UniqueFd write;
    bool open()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        read.reset(ends[0]);
        write.reset(ends[1]);
        return true;
    }
};

class FileActions {
public:
    FileActions() { m_ok = ::posix_spawn_file_actions_init(&m_actions) == 0; }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    ~FileActions()
    {
        if (m_ok)
            ::posix_spawn_file_actions_destroy(&m_actions);
    }
    bool ok() const { return m_ok; }
    posix_spawn_file_actions_t* get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
    bool m_ok = false;
};

class SpawnAttributes {
public:
    SpawnAttributes() { m_ok = ::posix_spawnattr_init(&m_attributes) == 0; }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    ~SpawnAttributes()
    {
        if (m_ok)
            ::posix_spawnattr_destroy(&m_attributes);
    }
    bool ok() const { return m_ok; }
    // The child leads a new process group, which its own children join.
    bool newGroup()
    {
        return ::posix_spawnattr_setpgroup(&m_attributes, 0) == 0
            && ::posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETPGROUP) == 0;
    }
    posix_spawnattr_t* get() { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
    bool m_ok = false;
};

ProcessResult startFailure(int error)
{
    ProcessResult result;
    result.startError = QString::fromLocal8Bit(::strerror(error));
    return result;
}

// Reads both pipes to their ends, whichever has data first.
void drain(int outFd, int errFd, QByteArray& out, QByteArray& err)
{
    pollfd fds[2] = { { outFd, POLLIN, 0 }, { errFd, POLLIN, 0 } };
    QByteArray* sinks[2] = { &out, &err };
    char buffer[65536];
    int open = errFd >= 0 ? 2 : 1;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, n);
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

int waitFor(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ProcessResult spawnProcess(const ProcessRequest& request)
{
    Pipe out;
    Pipe err;
    if (!out.open() || (!request.mergeErrors && !err.open()))
        return startFailure(errno);
    FileActions actions;
    SpawnAttributes attributes;
    if (!actions.ok() || !attributes.ok() || (request.reading && !attributes.newGroup()))
        return startFailure(ENOMEM);
    const int errWrite = request.mergeErrors ? out.write.get() : err.write.get();
    ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(actions.get(), out.write.get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(actions.get(), errWrite, STDERR_FILENO);

    // The argv points into byte arrays that live until the spawn has returned.
    QList<QByteArray> storage;
    storage.reserve(request.arguments.size() + 1);
    storage.append(request.program);
    storage.append(request.arguments);
    std::vector<char*> argv;
    argv.reserve(size_t(storage.size()) + 1);
    for (QByteArray& item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    pid_t child = -1;
    {
        // A reading is spawned and listed under the lock: none can slip past stopReadings().
        const QMutexLocker locker(request.reading ? &readingsLock : nullptr);
        if (request.reading && readingsStopped)
            return startFailure(ECANCELED);
        const int spawned
            = ::posix_spawn(&child, request.program.constData(), actions.get(), attributes.get(), argv.data(), environ);
        if (spawned != 0)
            return startFailure(spawned);
        if (request.reading)
            readingGroups.append(child);
    }
    out.write.reset();
    err.write.reset();

    ProcessResult result;
    result.started = true;
    drain(out.read.get(), request.mergeErrors ? -1 : err.read.get(), result.out, result.err);
    if (request.reading) {
        const QMutexLocker locker(&readingsLock);
        readingGroups.removeOne(child);
    }
    result.exitStatus = waitFor(child);
    return result;
}

ProcessResult runProcess(const ProcessRequest& request)
{
    ProcessRunner runner;
    {
        const QMutexLocker locker(&runnerLock);
        runner = installedRunner;
    }
    return runner ? runner(request) : spawnProcess(request);
}

void stopReadings()
{
    const QMutexLocker locker(&readingsLock);
    readingsStopped = true;
    for (const pid_t group : std::as_const(readingGroups))
        ::kill(-group, SIGKILL);
}

ProcessRunner setProcessRunner(ProcessRunner runner)
{
    const QMutexLocker locker(&runnerLock);
    std::swap(installedRunner, runner);
    return runner;
}

} // namespace Platform
