#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

// The user's session bus, connected once per process in the background, as the system bus is
// (SystemBus.h). GUI thread.
namespace Platform::SessionBus {

// Runs `ready` on the GUI thread with the connected bus, at once when it is already
// connected, else once connecting has succeeded, and never when there is no bus or `context`
// is gone by then.
void whenConnected(QObject* context, std::function<void(QDBusConnection)> ready);

} // namespace Platform::SessionBus
