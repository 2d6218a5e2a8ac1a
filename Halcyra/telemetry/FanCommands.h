#pragma once

#include "platform/ToolForms.h"

#include <QString>

// The texts through which the app installs, updates and removes the fan daemon: on a Mac the
// launchd job file, on Linux the systemd unit, and on each the two administrator command
// lines. Pure functions; any thread. Every path in a command line goes through Shell::q.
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

// On Linux the daemon is a systemd service.
inline const QString unitName = QStringLiteral("halcyra-fanhelper.service");
inline const QString unitPath = QStringLiteral("/etc/systemd/system/halcyra-fanhelper.service");
inline const QString linuxHelperPath = QStringLiteral("/usr/local/libexec/halcyra/halcyra-fanhelper");
// The folders it writes: its status file's, and the applesmc driver's (fans are driven there).
inline const QString statusFolder = QStringLiteral("/Library/Application Support/Halcyra");
inline const QString applesmcFolder = QStringLiteral("/sys/devices/platform/applesmc.768");
// The request file's parent, which every user may write into, as on a Mac.
inline const QString sharedFolder = QStringLiteral("/Users/Shared");

// The unit file, one line break after each line. The service may write only its status
// folder and the applesmc folder (when there is one); the rest of the system is read-only to it.
[[nodiscard]] QString unitFile();

// Stops a running service (its failure ignored), then copies the program into place for root
// alone, makes the folders the service and the app need, copies the unit into place, and
// reloads systemd and enables and starts the service, each step only after the one before
// succeeded. The paths are where the files are on this system.
[[nodiscard]] QString linuxInstallLine(const QString& bundledHelper, const QString& unitFile, const QString& helperPath,
    const QString& unitPath, const QString& statusFolder, const QString& sharedFolder);

// Stops and disables the service, deletes its unit, the program and the status file, and
// reloads systemd.
[[nodiscard]] QString linuxUninstallLine(const QString& unitPath, const QString& helperPath, const QString& statusPath);

// Where the installed daemon lives on a host: its program, its job file (the launchd job or
// the systemd unit) and the job file's name.
struct Installation {
    QString program;
    QString job;
    QString jobName;
};
[[nodiscard]] Installation installation(Platform::Host host);

} // namespace FanCommands
