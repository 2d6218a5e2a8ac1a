#pragma once

#include <QString>
#include <QStringList>

// Where the system's own folders (/Library/…, /Users/Shared/…, /Applications) live, and
// the user's home folder. In use the system root is "/"; tests move it into a temporary
// folder through HALCYRA_SYSTEM_ROOT so that nothing outside it is ever touched.
namespace Platform {

// The root under which system paths are resolved, without a trailing slash ("" for "/").
QString systemRoot();

// An absolute system path ("/Library/Application Support/Halcyra") under systemRoot().
QString systemPath(const QString& absolutePath);

// The user's home folder, without a trailing slash, asked anew at every call.
QString homePath();

// The folder of the user's own settings of every program: $XDG_CONFIG_HOME when that
// variable holds an absolute path, else ~/.config. Asked anew at every call.
QString configHome();

// The folder of the app's own log: where this host keeps what programs write about their
// runs ($XDG_STATE_HOME/Halcyra when that variable holds an absolute path, else
// ~/.local/state/Halcyra). Usable before the application object exists.
QString appLogFolder();

// The user's own temporary folder, which no other user may enter (a Mac gives each user
// one; here the session's runtime folder, else ~/.cache). Created when missing.
QString temporaryPath();

// Folders of this host's own system that, like the ones a Mac keeps under /System and
// /private, the cleaner must never offer (empty on macOS, whose list is the cleaner's own).
QStringList hostSystemFolders();

} // namespace Platform
