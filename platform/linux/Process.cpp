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
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace Platform {
namespace {

QMutex runnerLock;
ProcessRunner installedRunner;

// The process groups of the commands running now, and whether commands have been stopped. A
// group is listed from its spawn, under the lock, until its leader has ended and before it is
// reaped, or given up, so that stopCommands() never signals a process id that the system gave
// out again (a leader given up and not reaped stays a zombie, its id taken, until this process
// ends).
QMutex commandsLock;
QList<pid_t> commandGroups;
bool commandsStopped = false;
// Readable from the moment commands are stopped, and for good: every run waits on it beside
// its pipes. Made with the first command, under the lock, and never closed.
int stopEvent = -1;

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
    // A socket pair in place of a pipe, for the child's input: a child that stops reading then
    // fails the write (MSG_NOSIGNAL) instead of ending this process with SIGPIPE.
    bool openForInput()
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        read.reset(ends[0]);
        write.reset(ends[1]);
        return ::shutdown(ends[0], SHUT_WR) == 0 && ::shutdown(ends[1], SHUT_RD) == 0;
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
    // The child leads a new session, and so a new process group, which its own children join.
    // A group of its own in the app's session would run in the background of the terminal the
    // app was started from, where a read from that terminal stops it (SIGTTIN) for good, as
    // pkexec's text prompt does when the desktop has no polkit agent. A session of its own has
    // no controlling terminal: such a read fails at once, and the command with it.
    bool newSession() { return ::posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSID) == 0; }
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

// Feeds `input` into `inFd` (closing it at the end) while reading both output pipes to their
// ends, whichever is ready first: a child that writes much before it has read all its input
// never waits on a full pipe. False when `stopFd` turned readable first: the commands were
// stopped, and the rest is not waited for.
bool exchange(
    UniqueFd inFd, const QByteArray& input, int outFd, int errFd, int stopFd, QByteArray& out, QByteArray& err)
{
    pollfd fds[4] = { { outFd, POLLIN, 0 }, { errFd, POLLIN, 0 }, { inFd.valid() ? inFd.get() : -1, POLLOUT, 0 },
        { stopFd, POLLIN, 0 } };
    QByteArray* sinks[2] = { &out, &err };
    char buffer[65536];
    qsizetype fed = 0;
    int open = errFd >= 0 ? 2 : 1;
    while (open > 0 || fds[2].fd >= 0) {
        if (::poll(fds, 4, -1) < 0) {
            if (errno == EINTR)
                continue;
            return true;
        }
        if (fds[3].revents != 0)
            return false;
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
        if (fds[2].fd >= 0 && fds[2].revents != 0) {
            const ssize_t n = fed < input.size()
                ? ::send(fds[2].fd, input.constData() + fed, size_t(input.size() - fed), MSG_NOSIGNAL | MSG_DONTWAIT)
                : 0;
            if (n > 0)
                fed += n;
            // All fed, or the child closed its end (EPIPE): the end of its input.
            if (fed == input.size() || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                inFd.reset();
                fds[2].fd = -1;
            }
        }
    }
    return true;
}

// Waits until the child has ended, leaving it unreaped (its id stays taken), or until `stopFd`
// turns readable; whether it ended. A child may close its output long before it ends.
bool awaitEnd(pid_t child, int stopFd)
{
    const UniqueFd handle(int(::syscall(SYS_pidfd_open, child, 0)));
    if (!handle.valid()) {
        siginfo_t info {};
        while (::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) { }
        return true;
    }
    pollfd fds[2] = { { handle.get(), POLLIN, 0 }, { stopFd, POLLIN, 0 } };
    while (::poll(fds, 2, -1) < 0) {
        if (errno != EINTR)
            return true;
    }
    return fds[0].revents != 0;
}

// The child's exit status once it has ended, -1 when a signal ended it; with `hang` false, -1
// at once when it has not ended yet (it is then never reaped).
int waitFor(pid_t child, bool hang = true)
{
    int status = 0;
    pid_t reaped;
    while ((reaped = ::waitpid(child, &status, hang ? 0 : WNOHANG)) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return reaped == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ProcessResult spawnProcess(const ProcessRequest& request)
{
    Pipe in;
    Pipe out;
    Pipe err;
    const bool feeds = !request.input.isEmpty();
    if ((feeds && !in.openForInput()) || !out.open() || (!request.mergeErrors && !err.open()))
        return startFailure(errno);
    FileActions actions;
    SpawnAttributes attributes;
    if (!actions.ok() || !attributes.ok() || !attributes.newSession())
        return startFailure(ENOMEM);
    const int errWrite = request.mergeErrors ? out.write.get() : err.write.get();
    if (feeds)
        ::posix_spawn_file_actions_adddup2(actions.get(), in.read.get(), STDIN_FILENO);
    else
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
    int stopFd = -1;
    {
        // Spawned and listed under the lock: no command can slip past stopCommands().
        const QMutexLocker locker(&commandsLock);
        if (commandsStopped)
            return startFailure(ECANCELED);
        if (stopEvent < 0 && (stopEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) < 0)
            return startFailure(errno);
        stopFd = stopEvent;
        const int spawned
            = ::posix_spawn(&child, request.program.constData(), actions.get(), attributes.get(), argv.data(), environ);
        if (spawned != 0)
            return startFailure(spawned);
        commandGroups.append(child);
    }
    in.read.reset();
    out.write.reset();
    err.write.reset();

    ProcessResult result;
    result.started = true;
    // Listed until it has ended: stopCommands() still reaches a command that closed its output.
    const bool whole = exchange(std::move(in.write), request.input, out.read.get(),
                           request.mergeErrors ? -1 : err.read.get(), stopFd, result.out, result.err)
        && awaitEnd(child, stopFd);
    {
        const QMutexLocker locker(&commandsLock);
        commandGroups.removeOne(child);
    }
    // Stopped: killed with its group, or, when it may not be signalled, left to end as its
    // pipes close; either way nobody waits for it any more.
    result.exitStatus = whole ? waitFor(child) : waitFor(child, false);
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

void stopCommands()
{
    const QMutexLocker locker(&commandsLock);
    if (commandsStopped)
        return;
    commandsStopped = true;
    for (const pid_t group : std::as_const(commandGroups))
        ::kill(-group, SIGKILL);
    if (stopEvent >= 0)
        (void)::eventfd_write(stopEvent, 1);
}

ProcessRunner setProcessRunner(ProcessRunner runner)
{
    const QMutexLocker locker(&runnerLock);
    std::swap(installedRunner, runner);
    return runner;
}

} // namespace Platform
