/*
 * Hands callers the session bus through one BusLink, built on the first call and shared by every
 * later one.
 */
#include "platform/linux/SessionBus.h"

#include "platform/linux/BusLink.h"

namespace Platform::SessionBus {

void whenConnected(QObject* context, std::function<void(QDBusConnection)> ready)
{
    static BusLink link(QDBusConnection::SessionBus);
    link.whenConnected(context, std::move(ready));
}

} // namespace Platform::SessionBus
