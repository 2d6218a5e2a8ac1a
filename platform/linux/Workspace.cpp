/*
 * Desktop actions: showing a file in the file manager through FileManager1's ShowItems on the
 * session bus, with opening its folder as the fallback; opening URLs; and relaunching the app
 * through a shell that waits briefly and then execs it.
 */
#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

namespace Platform {

void reveal(const QString& path)
{
    const QUrl item = QUrl::fromLocalFile(path);
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id; a fresh UUID serves as the id.
    call << QStringList { item.toString(QUrl::FullyEncoded) } << QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Asynchronous: without a file manager on the bus the call fails after a while, and
    // the folder is opened instead; nothing here ever waits for it.
    auto* context = QCoreApplication::instance();
    // Without an application object there is nothing to own the watcher, so the folder opens at
    // once.
    if (!context) {
        QDesktopServices::openUrl(folder);
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    // The watcher is parented to the application and removed with deleteLater once the call
    // finishes, whichever way it ends.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, folder] {
        if (watcher->isError())
            QDesktopServices::openUrl(folder);
        watcher->deleteLater();
    });
}

bool openUrl(const QUrl& url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

RelaunchCommand relaunchCommand(const QString& appPath)
{
    // The app path travels as $0 and not inside the script text, so the double quotes keep spaces
    // in it intact; exec replaces the shell.
    return { QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("sleep 0.7; exec \"$0\""), appPath } };
}

void relaunch()
{
    const RelaunchCommand command = relaunchCommand(QCoreApplication::applicationFilePath());
    QProcess::startDetached(command.program, command.arguments);
    // Quitting right after the detached start lets this process exit during the shell's sleep.
    QCoreApplication::quit();
}

} // namespace Platform
