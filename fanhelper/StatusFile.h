#pragma once

#include "fanhelper/HelperPaths.h"

#include <QString>

// The daemon's status for the app: {"state": …, "detail": …, "time": seconds since 1970}.
// Replaced in one step, readable by everyone, and only inside a real folder owned by root
// that nobody else may write: a folder someone else controls could redirect root's write.
namespace StatusFile {

// True when the new status is in place. Callers ignore failures: the app then sees the
// status age and reports the daemon as stopped.
bool write(const HelperPaths& paths, const QString& state, const QString& detail = {});

} // namespace StatusFile
