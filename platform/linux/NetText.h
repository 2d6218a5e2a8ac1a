#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// Pure parsers of the kernel's network tables, split from the reading of the files so that
// tests can feed any text. A line that does not parse is skipped.
namespace Platform::NetText {

struct Route {
    QString iface;
    std::optional<QString> gateway; // numeric text; none for a route without a gateway
};

// /proc/net/route: the IPv4 default route that is up with the lowest metric (the first of
// equals); nothing without one.
[[nodiscard]] std::optional<Route> parseDefaultRoute(const QByteArray& text);

struct WirelessLevels {
    std::optional<qint64> signal; // dBm
    std::optional<qint64> noise; // dBm; none when the driver reports none (-256)
};

// /proc/net/wireless: each interface's signal and noise levels.
[[nodiscard]] QHash<QString, WirelessLevels> parseWireless(const QByteArray& text);

} // namespace Platform::NetText
