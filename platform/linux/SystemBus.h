#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

// The system bus, connected once per process in the background: connecting asks the bus
// daemon a first question, which must not hold up the GUI thread. GUI thread.
namespace Platform::SystemBus {

// Runs `ready` on the GUI thread with the connected bus, at once when it is already
// connected, else once connecting has succeeded, and never when there is no bus or `context`
// is gone by then.
void whenConnected(QObject* context, std::function<void(QDBusConnection)> ready);

} // namespace Platform::SystemBus
