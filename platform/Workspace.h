#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The desktop's file manager and the program's own life: what the app asks of the
// "workspace" of the system it runs on.
namespace Platform {

// Shows the item selected in a file-manager window. Never blocks.
void reveal(const QString& path);

// Opens a URL (a web page, a settings pane, a folder) with the desktop's handler.
// False when nothing could take it.
bool openUrl(const QUrl& url);

// The command the relaunch helper shell runs: it waits 0.7 s, then starts the program
// passed to it as $0.
struct RelaunchCommand {
    QString program;
    QStringList arguments;
};
RelaunchCommand relaunchCommand(const QString& appPath);

// Starts the detached relaunch helper for this program and asks the app to quit.
void relaunch();

} // namespace Platform
