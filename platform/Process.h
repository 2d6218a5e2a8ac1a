#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Every external command of the app starts here. Arguments are bytes, handed to the new
// process exactly as given: a command line may hold file names that are not UTF-8, and
// QProcess would pass them through Qt's lossy codec. Tests install a runner of their own
// (a recorder) in place of the real one.
namespace Platform {

struct ProcessRequest {
    QByteArray program; // an absolute path; PATH is not searched
    QList<QByteArray> arguments; // without the program itself
    bool mergeErrors = false; // standard error into the same pipe as standard output
    // A reading of no use once the app quits (a latency probe): it runs in a process group
    // of its own, so that stopReadings() ends it together with everything it started.
    bool reading = false;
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

// The real runner: spawns the program with standard input from /dev/null, drains its
// pipes together so that neither can fill up, and waits for it.
[[nodiscard]] ProcessResult spawnProcess(const ProcessRequest& request);

// Ends the readings running now, and refuses every reading asked for later (not started,
// with a start error), for the rest of the process: the app calls it when it quits, so that
// quitting never waits for an answer from the network that nobody would read. Any thread.
void stopReadings();

// Installs `runner` in place of the current one (an empty one restores the real runner)
// and returns the one it replaced.
ProcessRunner setProcessRunner(ProcessRunner runner);

} // namespace Platform
