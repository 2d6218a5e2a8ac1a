#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

// Every external command of the app starts here. Arguments are bytes, handed to the new
// process exactly as given: a command line may hold file names that are not UTF-8, and
// QProcess would pass them through Qt's lossy codec. Each command leads a session of its own,
// and so a process group, which whatever it starts joins, so that quitting can end it all
// (stopCommands); it has no controlling terminal, so no terminal can stop it, and a read from
// /dev/tty fails at once. Tests install a runner of their own (a recorder) in place of the real
// one.
namespace Platform {

struct ProcessRequest {
    ProcessRequest() = default;
    ProcessRequest(QByteArray program, QList<QByteArray> arguments, bool mergeErrors = false, QByteArray input = {})
        : program(std::move(program))
        , arguments(std::move(arguments))
        , mergeErrors(mergeErrors)
        , input(std::move(input))
    { }

    QByteArray program; // an absolute path; PATH is not searched
    QList<QByteArray> arguments; // without the program itself
    bool mergeErrors = false; // standard error into the same pipe as standard output
    QByteArray input; // standard input: these bytes, then its end (empty: nothing to read)
};

struct ProcessResult {
    bool started = false;
    QString startError; // the system's text for why it could not start
    int exitStatus = -1; // -1 when it did not exit normally (a signal ended it)
    QByteArray out; // everything when mergeErrors
    QByteArray err;
};

using ProcessRunner = std::function<ProcessResult(const ProcessRequest&)>;

// Runs the request through the installed runner and waits for its end. Any thread.
[[nodiscard]] ProcessResult runProcess(const ProcessRequest& request);

// The real runner: spawns the program with the request's input on its standard input (from
// /dev/null when there is none), feeds it and drains its pipes together so that no pipe can
// fill up, and waits for it.
[[nodiscard]] ProcessResult spawnProcess(const ProcessRequest& request);

// Ends the commands running now, and refuses every command asked for later (not started, with
// a start error), for the rest of the process: the app calls it when it quits, so that quitting
// never waits for an answer that nobody would read (the network's, a password prompt's). Each
// command's group is killed, and each run waiting for one returns at once, as a command that
// did not end normally, also when a part of it may not be signalled (run as root behind the
// prompt): its pipes close, which ends such a part at its next read or write. Any thread.
void stopCommands();

// Installs `runner` in place of the current one (an empty one restores the real runner)
// and returns the one it replaced.
ProcessRunner setProcessRunner(ProcessRunner runner);

} // namespace Platform
