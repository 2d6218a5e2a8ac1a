#pragma once

#include <QStringList>

// The processes the user's desktop session is made of on this host: its shell, window
// manager, display server, message bus and sound server. They run as the user, so nothing
// else keeps the user from quitting one, and quitting one ends or breaks the session. Each
// is named as the process table gives the command name (on Linux `comm`, cut at 15 bytes).
// Pure; any thread.
namespace Platform {

[[nodiscard]] QStringList sessionProcessNames();

} // namespace Platform
