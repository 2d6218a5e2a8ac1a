#pragma once

#include "platform/ToolForms.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// Where the startup items of each host live: the folders holding the jobs that the user, the
// administrator and the programs they installed added, never the system's own. A Mac keeps
// them as launchd job files in its three launch folders. Here the same three scopes are the
// desktop's autostart entries and systemd's unit files:
//
//   scope      folders, in scanning order
//   user       $XDG_CONFIG_HOME/autostart/*.desktop, then $XDG_CONFIG_HOME/systemd/user/*.service
//   allUsers   /etc/systemd/user/*.service
//   system     /etc/systemd/system/*.service
//
// The distribution's own units and entries (under /usr/lib, and /etc/xdg/autostart) are left
// out, as a Mac's /System/Library is. System folders go through systemPath(). Pure and
// thread-safe; the paths are worked out anew at each call.
namespace Platform {

enum class StartupScope { user, allUsers, system };

// How the files of a folder are read and switched off.
enum class StartupFormat {
    launchdJob, // a property list, stopped with launchctl
    desktopEntry, // a desktop entry, which only starts its program at login
    serviceUnit, // a systemd unit, disabled and stopped with systemctl
};

struct StartupFolder {
    StartupScope scope = StartupScope::user;
    QString path; // absolute, no trailing slash
    StartupFormat format = StartupFormat::launchdJob;

    // The file extension of the jobs in the folder; other files are passed over.
    [[nodiscard]] QString extension() const;
};

// The folders of `host`, by scope in the order user, allUsers, system, and within a scope in
// scanning order.
[[nodiscard]] QList<StartupFolder> startupFolders(Host host = currentHost());

// The folder of the table that holds the item at `path` directly (compared as text); nothing
// for an item elsewhere.
[[nodiscard]] std::optional<StartupFolder> startupFolderOf(const QString& path, Host host = currentHost());

// Where the user manages the programs started at login: the Mac's Login Items settings pane,
// here the user's autostart folder when it exists. Nothing when there is none.
[[nodiscard]] std::optional<QUrl> loginItemsPane(Host host = currentHost());

} // namespace Platform
