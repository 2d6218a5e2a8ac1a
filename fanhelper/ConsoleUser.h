#pragma once

#include "fanhelper/HelperPaths.h"

#include <optional>
#include <sys/types.h>

// The user logged in at the screen: on a Mac the owner of /dev/console, on Linux the active
// user of the first seat as logind records it (ACTIVE_UID in /run/systemd/seats/seat0).
// Nothing when it cannot be found out.
[[nodiscard]] std::optional<uid_t> consoleUID(const HelperPaths& paths);
