#pragma once

#include <QString>

#include <ctime>
#include <string>

// The app's log, runtime.log in the host's log folder: standard error is sent there for the
// whole run, appended to and unbuffered, so every warning and crash report of the process
// lands in it, and every start leaves a launch line. main() starts it first of all, before
// the application object exists, on the main thread.
namespace RuntimeLog {

// "\n== launch 2026-12-16 09:47:53 +0000\n": the time in UTC, written with ASCII digits
// whatever the locale.
[[nodiscard]] std::string launchLine(std::time_t when);

// Creates `folder` with its parents, appends standard error to runtime.log in it and writes
// the launch line. When the file cannot be opened, standard error stays what it was (the
// launch line goes there) and false is returned; start-up goes on either way.
bool start(const QString& folder);

// The same in the host's log folder.
bool start();

} // namespace RuntimeLog
