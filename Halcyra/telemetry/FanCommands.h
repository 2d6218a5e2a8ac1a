#pragma once

#include <QString>

// The texts through which the app installs, updates and removes the fan daemon: the launchd
// job file and the two administrator command lines. Pure functions; any thread. Every path
// in a command line goes through Shell::q.
namespace FanCommands {

inline const QString label = QStringLiteral("com.norvell.Halcyra.fanhelper");
inline const QString helperPath = QStringLiteral("/Library/PrivilegedHelperTools/com.norvell.Halcyra.fanhelper");
inline const QString plistPath = QStringLiteral("/Library/LaunchDaemons/com.norvell.Halcyra.fanhelper.plist");
inline const QString logPath = QStringLiteral("/Library/Logs/Halcyra-fanhelper.log");

// The job file: ten lines, no line break after the last.
[[nodiscard]] QString jobFile();

// Unloads a running daemon (its failure ignored), then copies the program and the job file
// into place, gives them to root and loads the job, each step only after the one before
// succeeded. The paths are where the files are on this system.
[[nodiscard]] QString installLine(
    const QString& bundledHelper, const QString& jobFile, const QString& helperPath, const QString& plistPath);

// Unloads the job and deletes its file, the program and the status file.
[[nodiscard]] QString uninstallLine(const QString& plistPath, const QString& helperPath, const QString& statusPath);

} // namespace FanCommands
