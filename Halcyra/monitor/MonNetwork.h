#pragma once

#include "monitor/MonTabView.h"
#include "telemetry/WiFiDetail.h"

#include <QColor>
#include <QString>

#include <optional>

class KV;
class LegendDot;
class MonCard;
class TimeGraph;

// The monitor's network tab: the traffic as a time graph with the bytes moved since
// start-up, the connection (interface, addresses, router, public address, VPN), the Wi-Fi
// link, and the internet's latency as a second graph over at least ten minutes. Names and
// addresses come from outside and show as plain text. GUI thread.
class MonNetwork : public MonTabView {
    Q_OBJECT

public:
    MonNetwork(Telemetry& tel, double window, QWidget* parent = nullptr);

    void refresh() override;

    // "-60 dBm · bom", "—" without a reading.
    [[nodiscard]] static QString signal(std::optional<qint64> rssi);
    // "Sem internet" when the last latency probe failed; else the interface, or "Sem conexão".
    [[nodiscard]] static QString connectionSub(std::optional<bool> online, const std::optional<QString>& iface);
    // The network's name, "Rede Wi-Fi" when joined but the name is withheld, else "Desligado ou
    // sem rede".
    [[nodiscard]] static QString wifiSub(const WiFiDetail& wifi);
    struct Row {
        QString text;
        QColor color;
    };
    // "Conectada (utun3)" in the success colour, or "Desligada".
    [[nodiscard]] static Row vpnRow(const std::optional<QString>& vpn);
    [[nodiscard]] static QString noiseText(std::optional<qint64> noise);
    [[nodiscard]] static QString linkSpeedText(std::optional<double> megabits);
    [[nodiscard]] static QString channelText(std::optional<qint64> channel);
    // The latency card's caption, naming the latency probe's first target.
    [[nodiscard]] static QString latencyCaption();
    // The latency graph's window: the page's, and at least ten minutes.
    [[nodiscard]] static double latencyWindow(double window);

    [[nodiscard]] MonCard* trafficCard() const { return m_traffic; }
    [[nodiscard]] MonCard* connectionCard() const { return m_connection; }
    [[nodiscard]] MonCard* wifiCard() const { return m_wifi; }
    [[nodiscard]] MonCard* latencyCard() const { return m_latency; }
    [[nodiscard]] TimeGraph* trafficGraph() const { return m_trafficGraph; }
    [[nodiscard]] TimeGraph* latencyGraph() const { return m_latencyGraph; }

protected:
    void windowChanged() override;

private:
    void buildTraffic();
    void buildConnection();
    void buildWiFi();
    void buildLatency();

    MonCard* m_traffic = nullptr;
    TimeGraph* m_trafficGraph = nullptr;
    LegendDot* m_received = nullptr;
    LegendDot* m_sent = nullptr;
    MonCard* m_connection = nullptr;
    KV* m_localV4 = nullptr;
    KV* m_localV6 = nullptr;
    KV* m_router = nullptr;
    KV* m_publicIP = nullptr;
    KV* m_vpn = nullptr;
    MonCard* m_wifi = nullptr;
    KV* m_signal = nullptr;
    KV* m_noise = nullptr;
    KV* m_linkSpeed = nullptr;
    KV* m_channel = nullptr;
    MonCard* m_latency = nullptr;
    TimeGraph* m_latencyGraph = nullptr;
};
