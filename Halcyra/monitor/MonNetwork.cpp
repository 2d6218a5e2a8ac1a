/*
 * Lays out the network tab as cards: traffic across the full width, connection and Wi-Fi side by
 * side, and latency below. The constructor builds each card with its rows holding "—". Then
 * refresh rewrites every text from the snapshot and the telemetry's separate readings, passing
 * each optional reading through the static helpers, which fall back to "—" when it is missing.
 * windowChanged resizes both graphs, and the latency graph's window never drops below 600.
 */
#include "monitor/MonNetwork.h"

#include "core/Bidi.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "monitor/KV.h"
#include "monitor/LegendDot.h"
#include "monitor/MonCard.h"
#include "monitor/MonColor.h"
#include "monitor/TimeGraph.h"
#include "telemetry/Collector.h"
#include "telemetry/TFmt.h"
#include "telemetry/Telemetry.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int spacing = 14;
// Placeholder for any reading not yet known.
const QString absent = QStringLiteral("—");

// A card's stack of key/value rows, 2 points apart.
QVBoxLayout* rows(MonCard* card)
{
    // Zero margins and 2-point spacing; the layout joins the card's content below the header
    // before any row is added.
    auto* stack = new QVBoxLayout;
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    card->add(stack);
    return stack;
}

KV* addRow(QVBoxLayout* stack, MonCard* card, const QString& key)
{
    // Each row shows the placeholder until the first refresh.
    auto* row = new KV(key, absent, DS::text(), card);
    stack->addWidget(row);
    return row;
}

} // namespace

MonNetwork::MonNetwork(Telemetry& tel, double window, QWidget* parent)
    : MonTabView(tel, window, parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    buildTraffic();
    stack->addWidget(m_traffic);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(spacing);
    buildConnection();
    buildWiFi();
    // Equal stretch factors: the two cards split the row's width evenly.
    pair->addWidget(m_connection, 1);
    pair->addWidget(m_wifi, 1);
    stack->addLayout(pair);
    buildLatency();
    stack->addWidget(m_latency);

    follow(&Telemetry::snapChanged);
    for (const auto change : { &Telemetry::downHChanged, &Telemetry::upHChanged, &Telemetry::pingHChanged,
             &Telemetry::pingChanged, &Telemetry::onlineChanged, &Telemetry::wifiChanged, &Telemetry::publicIPChanged })
        follow(change);
    refresh();
}

void MonNetwork::buildTraffic()
{
    m_traffic
        = new MonCard(L("Tráfego"), Symbols::name("arrow.up.arrow.down"), MonColor::down(), QString(), QString(), this);
    m_trafficGraph = new TimeGraph({}, window(), std::nullopt, m_traffic);
    m_trafficGraph->setFixedHeight(100);
    m_traffic->add(m_trafficGraph);
    auto* row = new QHBoxLayout;
    m_received = new LegendDot(MonColor::down(), QString(), m_traffic);
    m_sent = new LegendDot(MonColor::up(), QString(), m_traffic);
    row->addWidget(m_received);
    row->addWidget(m_sent);
    row->addStretch(1);
    m_traffic->add(row);
}

void MonNetwork::buildConnection()
{
    // No headline (nullopt) but an empty caption, so the caption line is there from the start and
    // refresh setting it never changes the header's height.
    m_connection = new MonCard(L("Conexão"), Symbols::name("network"), DS::primary(), std::nullopt, QString(), this);
    QVBoxLayout* stack = rows(m_connection);
    m_localV4 = addRow(stack, m_connection, L("IP local"));
    m_localV6 = addRow(stack, m_connection, L("IPv6"));
    m_router = addRow(stack, m_connection, L("Roteador"));
    m_publicIP = addRow(stack, m_connection, L("IP público"));
    m_vpn = addRow(stack, m_connection, L("VPN"));
}

void MonNetwork::buildWiFi()
{
    m_wifi = new MonCard(L("Wi-Fi"), Symbols::name("wifi"), DS::primary(), std::nullopt, QString(), this);
    QVBoxLayout* stack = rows(m_wifi);
    m_signal = addRow(stack, m_wifi, L("Sinal"));
    m_noise = addRow(stack, m_wifi, L("Ruído"));
    m_linkSpeed = addRow(stack, m_wifi, L("Velocidade do link"));
    m_channel = addRow(stack, m_wifi, L("Canal"));
}

void MonNetwork::buildLatency()
{
    // The caption is set once here; refresh never changes it.
    m_latency
        = new MonCard(L("Latência"), Symbols::name("stopwatch"), MonColor::up(), QString(), latencyCaption(), this);
    m_latencyGraph = new TimeGraph({}, latencyWindow(window()), std::nullopt, m_latency);
    m_latencyGraph->setFixedHeight(70);
    m_latency->add(m_latencyGraph);
}

void MonNetwork::refresh()
{
    const Telemetry& t = tel();
    const CoreSnap& s = t.snap();
    // The download rate is the headline and the upload rate the caption, each figure isolated by
    // Bidi::figure behind its arrow.
    m_traffic->setValue(QStringLiteral("↓ ") + Bidi::figure(TFmt::rate(s.down)));
    m_traffic->setSub(QStringLiteral("↑ ") + Bidi::figure(TFmt::rate(s.up)));
    m_trafficGraph->setSeries({ { t.downH(), MonColor::down() }, { t.upH(), MonColor::up() } });
    m_received->setText(LF("Recebido desde que ligou: %@", Fmt::bytes(qint64(s.net.totalIn))));
    m_sent->setText(LF("Enviado: %@", Fmt::bytes(qint64(s.net.totalOut))));

    m_connection->setSub(connectionSub(t.online(), s.net.iface));
    m_localV4->setValue(s.net.localV4.value_or(absent));
    m_localV6->setValue(s.net.localV6.value_or(absent));
    m_router->setValue(s.net.router.value_or(absent));
    m_publicIP->setValue(t.publicIP().value_or(absent));
    // The VPN row carries its own colour: success when a VPN is up.
    const Row vpn = vpnRow(s.net.vpn);
    m_vpn->setValue(vpn.text, vpn.color);

    const WiFiDetail& wifi = t.wifi();
    m_wifi->setSub(wifiSub(wifi));
    m_signal->setValue(signal(wifi.rssi));
    m_noise->setValue(noiseText(wifi.noise));
    m_linkSpeed->setValue(linkSpeedText(wifi.rate));
    m_channel->setValue(channelText(wifi.channel));

    // The latency headline and graph come from the ping readings, which are separate from the
    // snapshot.
    m_latency->setValue(TFmt::ms(t.ping()));
    m_latencyGraph->setSeries({ { t.pingH(), MonColor::up() } });
}

void MonNetwork::windowChanged()
{
    m_trafficGraph->setWindow(window());
    // The latency graph keeps its own floor, while the traffic graph takes the page's window as it
    // is.
    m_latencyGraph->setWindow(latencyWindow(window()));
}

QString MonNetwork::signal(std::optional<qint64> rssi)
{
    if (!rssi)
        return absent;
    QString word;
    // Inclusive thresholds: -55 is "excelente", -60 "bom", -70 "regular", -80 "fraco".
    if (*rssi >= -55)
        word = L("excelente");
    else if (*rssi >= -67)
        word = L("bom");
    else if (*rssi >= -75)
        word = L("regular");
    else
        word = L("fraco");
    // For example, -60 gives "-60 dBm" and "bom" joined by " · ".
    return Bidi::join({ QString::number(*rssi) + QStringLiteral(" dBm"), word }, QStringLiteral(" · "));
}

QString MonNetwork::connectionSub(std::optional<bool> online, const std::optional<QString>& iface)
{
    // Only an engaged false means no internet; while online is unknown (nullopt), the interface
    // decides the text.
    if (online == false)
        return L("Sem internet");
    return iface ? LF("Interface %@", *iface) : L("Sem conexão");
}

QString MonNetwork::wifiSub(const WiFiDetail& wifi)
{
    if (wifi.ssid)
        return *wifi.ssid;
    // A signal reading with no network name means the machine has joined a network whose name is
    // withheld.
    return wifi.rssi ? L("Rede Wi-Fi") : L("Desligado ou sem rede");
}

MonNetwork::Row MonNetwork::vpnRow(const std::optional<QString>& vpn)
{
    if (vpn)
        return { LF("Conectada (%@)", *vpn), DS::success() };
    return { L("Desligada"), DS::text() };
}

QString MonNetwork::noiseText(std::optional<qint64> noise)
{
    return noise ? QString::number(*noise) + QStringLiteral(" dBm") : absent;
}

QString MonNetwork::linkSpeedText(std::optional<double> megabits)
{
    // Rounds to whole megabits: 866.7 gives "867 Mbps".
    return megabits ? QString::asprintf("%.0f Mbps", *megabits) : absent;
}

QString MonNetwork::channelText(std::optional<qint64> channel)
{
    return channel ? QString::number(*channel) : absent;
}

QString MonNetwork::latencyCaption()
{
    // The text is kept, translated, with the default first target in it; the caption names
    // whichever target the probe asks first.
    const QString caption = L(QStringLiteral("Tempo de resposta até a internet (%1)").arg(Collector::firstPingTarget));
    const QStringList targets = Collector::pingTargets();
    // With no targets, or with the default one first, the translated caption stands; otherwise the
    // default target's text in it is replaced by the actual first target.
    if (targets.isEmpty() || targets.first() == Collector::firstPingTarget)
        return caption;
    return QString(caption).replace(Collector::firstPingTarget, targets.first());
}

double MonNetwork::latencyWindow(double window)
{
    // A window of 300 gives 600; 3600 stays 3600.
    return std::max(window, 600.0);
}
