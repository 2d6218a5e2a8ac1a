#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The Wi-Fi network the machine is joined to. Asked without blocking the caller.
namespace Platform {

// Calls `answer` later, on `context`'s thread and never from within this call, with the
// network's name; nothing without Wi-Fi, with it off or not joined, or when the system cannot
// tell. No answer comes once `context` is gone.
void askWiFiNetworkName(QObject* context, std::function<void(std::optional<QString>)> answer);

// The link to the joined network, each figure absent when the system does not report it.
struct WiFiLink {
    std::optional<QString> ssid;
    std::optional<qint64> frequency; // MHz
    std::optional<qint64> bitrate; // current transmit rate, kbit/s
    std::optional<qint64> signal; // dBm
    std::optional<qint64> noise; // dBm

    friend bool operator==(const WiFiLink&, const WiFiLink&) = default;
};

// Calls `answer` once, later, on `context`'s thread, with the link; nothing without Wi-Fi,
// with it off or not joined, or when the system cannot tell (no bus included). No answer
// comes once `context` is gone.
void askWiFiLink(QObject* context, std::function<void(std::optional<WiFiLink>)> answer);

} // namespace Platform
