// The collector's slow probes: latency, public address, Bluetooth, disk health, Wi-Fi.
#include "telemetry/Collector.h"

#include "core/Defaults.h"
#include "core/L.h"
#include "core/Shell.h"
#include "platform/DiskHealth.h"
#include "telemetry/PublicAddressFetch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

namespace {

// A plain IPv4 or IPv6 address in its usual spelling, else nothing. Short IPv4 forms ("42",
// "10.1") read as addresses too, and a zone names an interface of this machine: neither is one.
std::optional<QString> plainAddress(const QString& text)
{
    // QHostAddress accepts short IPv4 spellings and scoped IPv6 addresses, so a successful parse
    // alone is not enough; any address that carries a zone is refused here.
    QHostAddress address;
    if (!address.setAddress(text) || !address.scopeId().isEmpty())
        return std::nullopt;
    // An IPv4 address counts only when its canonical form is exactly the input text. A short
    // spelling such as "10.1" parses but prints back as four dotted parts, so it fails the
    // comparison.
    if (address.protocol() == QAbstractSocket::IPv4Protocol && address.toString() == text)
        return text;
    // An IPv6 address is returned in QHostAddress's canonical spelling rather than as typed, so
    // two spellings of the same address come out equal.
    if (address.protocol() == QAbstractSocket::IPv6Protocol && text.contains(u':'))
        return address.toString();
    return std::nullopt;
}

// How long a connection test took, when it connected.
std::optional<double> connectMilliseconds(const QString& target)
{
    // The clock covers the whole shell run, process start-up included. The figure is therefore an
    // upper bound on the connect time, e.g. 23,500,000 ns becomes 23.5 ms.
    QElapsedTimer clock;
    clock.start();
    if (!Shell::run(Collector::connectCommand(target)).ok)
        return std::nullopt;
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

QStringList Collector::pingTargets()
{
    // Each setting is trimmed and must be a plain address. An empty, short-form or scoped value
    // falls back to the built-in target, so the list always has exactly two entries, in setting
    // order.
    const auto settings = Defaults::standard();
    const auto target = [&](const QString& key, const QString& fallback) {
        return plainAddress(settings->value(key).toString().trimmed()).value_or(fallback);
    };
    return { target(QStringLiteral("pingTarget1"), firstPingTarget),
        target(QStringLiteral("pingTarget2"), secondPingTarget) };
}

std::optional<QString> Collector::publicIPURL()
{
    // StrictMode rejects a malformed URL. Only http or https with a host passes, and the stored
    // text is returned as written, not normalised.
    const QString text = Defaults::standard()->value(QStringLiteral("publicIPURL"), defaultPublicIPURL).toString();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::nullopt;
    return text;
}

QString Collector::pingCommand(const QString& target, Platform::Host host)
{
    // The command sends one echo request with a 2-second limit, and the target is quoted through
    // Shell::q.
    return Platform::toolForm(QStringLiteral("/sbin/ping -c 1 -t 2"), host) + u' ' + Shell::q(target);
}

QString Collector::connectCommand(const QString& target, Platform::Host host)
{
    // nc -z only opens and closes the connection, -G 2 bounds the connect wait, and stderr is
    // discarded so a failure is judged by exit status alone.
    return Platform::toolForm(QStringLiteral("/usr/bin/nc -z -G 2"), host) + u' ' + Shell::q(target)
        + QStringLiteral(" 443 2>/dev/null");
}

std::optional<double> Collector::parsePingTime(const QString& output)
{
    // Only the first match counts. "time=14.215 ms" gives 14.215, and "time<1 ms" gives 1.
    static const QRegularExpression time(QStringLiteral("time[=<]([0-9.]+)"));
    const QRegularExpressionMatch match = time.match(output);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double ms = match.captured(1).toDouble(&ok);
    return ok ? std::optional<double>(ms) : std::nullopt;
}

std::optional<double> Collector::ping()
{
    const QStringList targets = pingTargets();
    // The first pass tries every target by echo in order. A target that answers without a readable
    // time does not stop the loop.
    for (const QString& target : targets) {
        const Shell::Result echo = Shell::run(pingCommand(target));
        if (!echo.ok)
            continue;
        if (const auto ms = parsePingTime(echo.out))
            return ms;
    }
    // Echo requests may be filtered on the way; a connection to the resolver's secure port
    // still tells that the internet answers, and how fast.
    for (const QString& target : targets) {
        // This second pass runs only after no echo gave a time, trying the same targets in the
        // same order.
        if (const auto ms = connectMilliseconds(target))
            return ms;
    }
    return std::nullopt;
}

std::optional<QString> Collector::parsePublicIP(const QByteArray& body)
{
    // The stateless decoder still reports invalid UTF-8 through hasError. The 45-character cap is
    // the longest spelling of an IPv6 address with an embedded IPv4 tail.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = QString(decoder(body)).trimmed();
    if (decoder.hasError() || text.isEmpty() || text.size() > 45)
        return std::nullopt;
    // Shown to the user and compared by the alerts: an address and nothing else.
    return plainAddress(text);
}

void Collector::publicIP(QObject* context, Answer<std::optional<QString>> answer, int timeoutMs)
{
    const auto url = publicIPURL();
    if (!url) {
        // Even the failure answer is delivered in a later turn of the event loop, as the fetch
        // path is. Because context is the timer's context, the answer is dropped if context is
        // destroyed first.
        QTimer::singleShot(0, context, [answer] { answer(std::nullopt); });
        return;
    }
    PublicAddressFetch::start(context, QUrl(*url), std::move(answer), timeoutMs);
}

QList<BTDevice> Collector::bluetoothFrom(
    const std::optional<QList<Platform::BluetoothBattery>>& bluetooth, const QList<Platform::DeviceBattery>& devices)
{
    QList<BTDevice> list;
    if (!bluetooth)
        return list;
    // Without a Bluetooth list nothing is returned, even when device batteries exist. Each
    // Bluetooth device becomes one entry with a single, unlabelled battery.
    for (const Platform::BluetoothBattery& device : *bluetooth)
        list.append({ device.name, device.kind, { { QString(), device.percent } } });
    for (const Platform::DeviceBattery& device : devices) {
        // A device is checked against the growing list, so a name already there from Bluetooth, or
        // from an earlier device, is skipped regardless of case.
        const bool listed = std::any_of(list.cbegin(), list.cend(),
            [&](const BTDevice& d) { return d.name.compare(device.name, Qt::CaseInsensitive) == 0; });
        // Device entries also need a name and a percent from 1 to 100. Their kind is "Trackpad"
        // when the name contains it in any case, otherwise empty.
        if (device.name.isEmpty() || device.percent < 1 || device.percent > 100 || listed)
            continue;
        const QString kind
            = device.name.toLower().contains(QLatin1String("trackpad")) ? QStringLiteral("Trackpad") : QString();
        list.append({ device.name, kind, { { QString(), device.percent } } });
    }
    // Names are compared after NFC normalisation, so composed and decomposed accents sort alike.
    // The comparison is QString's code-unit order, which is case-sensitive, and the stable sort
    // keeps equal names in insertion order.
    std::stable_sort(list.begin(), list.end(), [](const BTDevice& a, const BTDevice& b) {
        return a.name.normalized(QString::NormalizationForm_C) < b.name.normalized(QString::NormalizationForm_C);
    });
    return list;
}

void Collector::bluetooth(QObject* context, Answer<QList<BTDevice>> answer)
{
    // The guard is checked only at the very end, after the slow read on the global thread pool.
    // The result is queued back to the application object's thread, and answer runs there only if
    // context still exists.
    const QPointer<QObject> guard(context);
    Platform::askBluetoothBatteries(context, [guard, answer](std::optional<QList<Platform::BluetoothBattery>> found) {
        if (!found) {
            // When the Bluetooth query finds nothing, the answer is given at once inside the
            // callback, with no pool work.
            answer({});
            return;
        }
        // A device's battery is read from the device itself, which may take a while.
        QThreadPool::globalInstance()->start([guard, answer, found] {
            const QList<BTDevice> devices = bluetoothFrom(found, Platform::deviceBatteries());
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, answer, devices] {
                    if (guard)
                        answer(devices);
                },
                Qt::QueuedConnection);
        });
    });
}

void Collector::smart(QObject* context, Answer<Smart> answer)
{
    Platform::askDiskHealth(context, [answer](const Platform::DiskHealth& health) {
        answer(Smart { health.status, health.model });
    });
}

std::optional<qint64> Collector::channelOf(qint64 megahertz)
{
    // Channel 14 is the one 2.4 GHz channel off the 5 MHz grid, so it is matched before the
    // formula. Otherwise (2437 − 2407) / 5 = 6.
    if (megahertz == 2484)
        return 14;
    if (megahertz >= 2412 && megahertz < 2484)
        return (megahertz - 2407) / 5;
    // In the 6 GHz band, 5955 gives channel 1 and 6115 gives channel 33.
    if (megahertz >= 5955 && megahertz <= 7115)
        return (megahertz - 5950) / 5;
    // In the 5 GHz band, 5180 gives channel 36. Frequencies below 2412, from 2485 to 4999, or
    // above 7115 give no channel.
    if (megahertz >= 5000 && megahertz < 5955)
        return (megahertz - 5000) / 5;
    return std::nullopt;
}

WiFiDetail Collector::wifiFrom(const std::optional<Platform::WiFiLink>& link)
{
    WiFiDetail wifi;
    if (!link)
        return wifi;
    wifi.ssid = link->ssid;
    // A signal of 0 counts as no reading, while noise is passed through as given.
    if (link->signal && *link->signal != 0)
        wifi.rssi = link->signal;
    wifi.noise = link->noise;
    // Only a positive bitrate is kept, divided by 1000, so 866000 becomes 866.
    if (link->bitrate && *link->bitrate > 0)
        wifi.rate = double(*link->bitrate) / 1000.0;
    if (link->frequency)
        wifi.channel = channelOf(*link->frequency);
    return wifi;
}

void Collector::wifi(QObject* context, Answer<WiFiDetail> answer)
{
    // The link's callback turns it into a WiFiDetail through wifiFrom, so no link gives an empty
    // detail.
    Platform::askWiFiLink(context, [answer](std::optional<Platform::WiFiLink> link) { answer(wifiFrom(link)); });
}
