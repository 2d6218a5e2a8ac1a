#pragma once

#include <QList>
#include <QString>

#include <optional>

// The network the machine reaches the world through: the primary interface and its router,
// and the addresses of every interface. Any thread.
namespace Platform {

struct PrimaryRoute {
    std::optional<QString> iface;
    std::optional<QString> router; // numeric text
};

// The interface and router of the IPv4 default route; both absent without one.
[[nodiscard]] PrimaryRoute primaryRoute();

struct InterfaceAddress {
    QString iface;
    bool v6 = false;
    QString text; // numeric, an IPv6 link-local one with its "%zone"
};

// Every IPv4 and IPv6 address of every interface, in the system's order; nothing when the
// list cannot be read.
[[nodiscard]] std::optional<QList<InterfaceAddress>> interfaceAddresses();

} // namespace Platform
