#include "platform/linux/SystemBus.h"

#include "platform/linux/BusLink.h"

namespace Platform::SystemBus {

void whenConnected(QObject* context, std::function<void(QDBusConnection)> ready)
{
    static BusLink link(QDBusConnection::SystemBus);
    link.whenConnected(context, std::move(ready));
}

} // namespace Platform::SystemBus
