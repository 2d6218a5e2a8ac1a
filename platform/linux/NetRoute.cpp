/*
 * Finds the default route by parsing /proc/net/route with NetText, and lists each IPv4 and IPv6
 * address of the interfaces through getifaddrs. An interface appears once per address.
 */
#include "platform/NetRoute.h"

#include "platform/SystemPaths.h"
#include "platform/linux/NetText.h"
#include "platform/linux/ProcFiles.h"

#include <ifaddrs.h>
#include <netdb.h>
#include <sys/socket.h>

#include <memory>

namespace Platform {
namespace {

struct FreeList {
    void operator()(ifaddrs* list) const { ::freeifaddrs(list); }
};

} // namespace

PrimaryRoute primaryRoute()
{
    const auto route = NetText::parseDefaultRoute(ProcFiles::read(systemPath(QStringLiteral("/proc/net/route"))));
    if (!route)
        return {};
    // With no parsable default route, a default-constructed PrimaryRoute is returned.
    return { route->iface, route->gateway };
}

std::optional<QList<InterfaceAddress>> interfaceAddresses()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return std::nullopt;
    // From here on, the list is freed on every return path.
    const std::unique_ptr<ifaddrs, FreeList> owner(list);
    QList<InterfaceAddress> addresses;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !entry->ifa_name)
            continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        // getnameinfo needs the exact socket-address length for the family.
        const socklen_t size = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
        char text[NI_MAXHOST];
        // NI_NUMERICHOST renders the address as numeric text with no name lookup; an entry that
        // fails is skipped.
        if (::getnameinfo(entry->ifa_addr, size, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0)
            continue;
        addresses.append({ QString::fromUtf8(entry->ifa_name), family == AF_INET6, QString::fromLatin1(text) });
    }
    // Empty only when no interface has an IPv4 or IPv6 address; nullopt is kept for a failing
    // getifaddrs.
    return addresses;
}

} // namespace Platform
