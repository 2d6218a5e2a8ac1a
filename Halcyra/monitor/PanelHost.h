#pragma once

#include "core/FS.h"
#include "platform/Eject.h"
#include "platform/LoginItem.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// What the menu-bar panel asks of the app around it and of the system: the windows it opens,
// the question before a destructive action, the login item, ejecting a volume, the memory in
// use and the time.
// The app hands the panel its own; the system's services and the clock are the real ones
// unless a test replaces them. GUI thread.
struct PanelHost {
    // Opens the main window, or brings it forward, with the app in front.
    std::function<void()> openMain;
    std::function<void()> openSettings;
    std::function<void()> quit;
    // Asks before a destructive action, in the warning style: `title` over `message`, the
    // button `action` beside a cancel button. `confirmed` runs only for `action`, later;
    // nothing runs for a cancel.
    std::function<void(
        const QString& title, const QString& message, const QString& action, std::function<void()> confirmed)>
        confirm;

    // Whether the app opens at login, and the change of it: nothing on success, else the
    // system's reason.
    std::function<bool()> launchAtLogin = [] { return Platform::LoginItem::enabled(); };
    std::function<std::optional<QString>(bool)> setLaunchAtLogin
        = [](bool on) { return Platform::LoginItem::setEnabled(on); };
    // Unmounts and ejects the volume mounted at a path; see Platform::ejectVolume.
    std::function<void(const QString& mountPoint, QObject* context, std::function<void(std::optional<QString>)> done)>
        eject = Platform::ejectVolume;
    // Memory in use, in bytes (0 when unknown); any thread.
    std::function<quint64()> usedMemory = [] { return FS::memory().used; };
    // The time now.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
};
