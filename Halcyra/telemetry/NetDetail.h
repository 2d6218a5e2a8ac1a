#pragma once

#include <QString>

#include <optional>

// The network state of the machine: the primary interface, its addresses, the router, a VPN
// tunnel, and the byte counters of the hardware interfaces. A plain value.
struct NetDetail {
    std::optional<QString> iface; // primary interface
    std::optional<QString> localV4; // its first IPv4 address
    std::optional<QString> localV6; // its first IPv6 address that is not link-local, no zone
    std::optional<QString> router; // the default router, as the system gives it
    std::optional<QString> vpn; // an interface that looks like a tunnel and has an IPv4 address
    quint64 totalIn = 0; // bytes received
    quint64 totalOut = 0; // bytes sent

    friend bool operator==(const NetDetail&, const NetDetail&) = default;
};
