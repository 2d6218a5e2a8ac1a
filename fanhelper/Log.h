#pragma once

#include <QString>

// The daemon's log: "[<ISO 8601 time, UTC>] <message>" lines on standard output, which
// launchd sends to the log file.
namespace Log {

// Makes standard output line-buffered, and a write to a pipe nobody reads any more a failed
// write rather than the daemon's end (SIGPIPE ignored); call once, first.
void start();
// A line that cannot be written is lost; the daemon goes on.
void line(const QString& message);

} // namespace Log
