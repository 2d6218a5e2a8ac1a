#pragma once

#include <QString>

// The daemon's log: "[<ISO 8601 time, UTC>] <message>" lines on standard output, which
// launchd sends to the log file.
namespace Log {

// Makes standard output line-buffered; call once, first.
void start();
void line(const QString& message);

} // namespace Log
