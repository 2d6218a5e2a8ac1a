#pragma once

#include <QString>

#include <optional>

// The current Wi-Fi network; every field absent when Wi-Fi is off or missing. A plain value.
struct WiFiDetail {
    std::optional<QString> ssid;
    std::optional<qint64> rssi; // dBm
    std::optional<qint64> noise; // dBm
    std::optional<double> rate; // transmit rate, Mbit/s
    std::optional<qint64> channel;

    friend bool operator==(const WiFiDetail&, const WiFiDetail&) = default;
};
