/*
 * Answers two questions about the active wireless network, its name and a WiFiLink of name,
 * frequency, bitrate, signal and noise, by chaining bus calls in which each reply starts the next
 * call. askWireless reads the manager's ActiveConnections and findWireless checks them one call at
 * a time until one has type 802-11-wireless. Both public functions then ask that connection's
 * access point; askWiFiLink goes on through finishLink for the device's interface and bitrate, and
 * through addLevels for the kernel's levels on a pool thread. Every step carries a QPointer to the
 * caller's context and stops once that context is gone.
 */
#include "platform/WiFi.h"

#include "platform/SystemPaths.h"
#include "platform/linux/NetText.h"
#include "platform/linux/ProcFiles.h"
#include "platform/linux/SystemBus.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QPointer>
#include <QThreadPool>

#include <memory>

// NetworkManager knows the network: its active connections, the wireless one's access point
// and device, each asked with an asynchronous call. The kernel's wireless table adds the
// signal and noise in dBm, which NetworkManager does not give.
namespace Platform {
namespace {

// The service name, and the manager's own object path that holds ActiveConnections.
const QString service = QStringLiteral("org.freedesktop.NetworkManager");
const QString root = QStringLiteral("/org/freedesktop/NetworkManager");
using Found = std::function<void(QDBusConnection, std::optional<QVariantMap>)>;

// Every call here targets NetworkManager's service; the method passed is always "Get" or "GetAll".
QDBusMessage propertyCall(const QString& path, const QString& method, const QVariantList& arguments)
{
    return SystemBus::propertyCall(service, path, method, arguments);
}

// Looks at the active connections from `index` on; the first wireless one's properties
// are the answer.
void findWireless(QDBusConnection bus, QObject* context, std::shared_ptr<QList<QString>> paths, int index, Found found)
{
    // Past the end, which also covers an empty list: `found` gets nothing, and both callers answer
    // nothing.
    if (index >= paths->size()) {
        found(bus, std::nullopt);
        return;
    }
    const QVariantList arguments { QStringLiteral("org.freedesktop.NetworkManager.Connection.Active") };
    // Only one call is in flight at a time and the next starts from this reply, so connections are
    // checked in list order; all steps share the list through one shared_ptr.
    SystemBus::ask(
        bus, context, propertyCall(paths->at(index), QStringLiteral("GetAll"), arguments), [=](const QVariant& reply) {
            const QVariantMap active = SystemBus::properties(reply);
            // Any other Type moves on to the next index.
            if (active.value(QStringLiteral("Type")).toString() != QLatin1String("802-11-wireless"))
                findWireless(bus, context, paths, index + 1, found);
            else
                found(bus, active);
        });
}

// The active wireless connection, or nothing; `found` never comes without a bus unless
// `absent` is given.
void askWireless(QObject* context, Found found, std::function<void()> absent)
{
    const QPointer<QObject> guard(context);
    auto ready = [guard, found](QDBusConnection bus) {
        // whenConnected may run this after the context has died.
        if (!guard)
            return;
        const QVariantList arguments { service, QStringLiteral("ActiveConnections") };
        SystemBus::ask(bus, guard, propertyCall(root, QStringLiteral("Get"), arguments),
            [bus, guard, found](const QVariant& reply) {
                // The guard is checked again, because the context can die while the Get is
                // pending.
                if (guard)
                    findWireless(bus, guard, std::make_shared<QList<QString>>(SystemBus::objectPaths(reply)), 0, found);
            });
    };
    SystemBus::whenConnected(context, std::move(ready), std::move(absent));
}

std::optional<QString> ssidText(const QVariant& value)
{
    const QByteArray name = SystemBus::unwrap(value).toByteArray();
    // An empty SSID gives nothing; other bytes are decoded as UTF-8, so invalid sequences become
    // replacement characters.
    return name.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromUtf8(name));
}

std::optional<qint64> positive(const QVariant& value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    // Zero, negative and non-numeric values give nothing; for example 0 gives nothing and 5180
    // gives 5180.
    return ok && number > 0 ? std::optional<qint64>(number) : std::nullopt;
}

// The kernel's levels for the interface, read off the GUI thread: the driver may ask the
// hardware for them.
void addLevels(
    QObject* context, const QString& interface, WiFiLink link, std::function<void(std::optional<WiFiLink>)> answer)
{
    const QPointer<QObject> guard(context);
    // `link` is captured by value and the lambda is mutable, so the pool thread fills its own
    // copy.
    QThreadPool::globalInstance()->start([guard, interface, link, answer]() mutable {
        const auto levels = NetText::parseWireless(ProcFiles::read(systemPath(QStringLiteral("/proc/net/wireless"))));
        // An empty interface name never matches. An interface missing from the table leaves signal
        // and noise as they came in.
        if (const auto it = levels.constFind(interface); !interface.isEmpty() && it != levels.cend()) {
            link.signal = it->signal;
            link.noise = it->noise;
        }
        // Queued to the application object so that `answer` runs on that object's thread; the
        // guard is checked there because the context may die while the file is read.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, link, answer] {
                if (guard)
                    answer(link);
            },
            Qt::QueuedConnection);
    });
}

// The device's interface name and transmit rate, then the kernel's levels for that interface.
void finishLink(QDBusConnection bus, QObject* context, const QString& device, WiFiLink link,
    std::function<void(std::optional<WiFiLink>)> answer)
{
    const QVariantList what { QStringLiteral("org.freedesktop.NetworkManager.Device"), QStringLiteral("Interface") };
    // Two Gets in sequence: the interface name first, and only from its reply the bitrate, so both
    // values reach addLevels together.
    SystemBus::ask(bus, context, propertyCall(device, QStringLiteral("Get"), what), [=](const QVariant& name) mutable {
        const QString interface = SystemBus::unwrap(name).toString();
        const QVariantList rate { QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless"),
            QStringLiteral("Bitrate") };
        SystemBus::ask(
            bus, context, propertyCall(device, QStringLiteral("Get"), rate), [=](const QVariant& kbps) mutable {
                // A zero or missing bitrate stays unset.
                link.bitrate = positive(SystemBus::unwrap(kbps));
                addLevels(context, interface, link, answer);
            });
    });
}

} // namespace

void askWiFiNetworkName(QObject* context, std::function<void(std::optional<QString>)> answer)
{
    // Without a bus the question is never answered: the name stays as it was, absent.
    const QPointer<QObject> guard(context);
    auto found = [guard, answer](QDBusConnection bus, std::optional<QVariantMap> active) {
        if (!guard)
            return;
        if (!active) {
            answer(std::nullopt);
            return;
        }
        // For a wireless connection SpecificObject is the access point's path.
        const QString point = SystemBus::objectPath(active->value(QStringLiteral("SpecificObject")));
        const QVariantList what { QStringLiteral("org.freedesktop.NetworkManager.AccessPoint"),
            QStringLiteral("Ssid") };
        SystemBus::ask(bus, guard, propertyCall(point, QStringLiteral("Get"), what),
            [answer](const QVariant& ssid) { answer(ssidText(ssid)); });
    };
    askWireless(context, std::move(found), {});
}

void askWiFiLink(QObject* context, std::function<void(std::optional<WiFiLink>)> answer)
{
    const QPointer<QObject> guard(context);
    auto found = [guard, answer](QDBusConnection bus, std::optional<QVariantMap> active) {
        if (!guard)
            return;
        // No active wireless connection, or one without devices, gives nothing.
        const QList<QString> devices
            = active ? SystemBus::objectPaths(active->value(QStringLiteral("Devices"))) : QList<QString>();
        if (devices.isEmpty()) {
            answer(std::nullopt);
            return;
        }
        const QString point = SystemBus::objectPath(active->value(QStringLiteral("SpecificObject")));
        // Only the first device is used for the interface name and bitrate.
        const QString device = devices.first();
        const QVariantList what { QStringLiteral("org.freedesktop.NetworkManager.AccessPoint") };
        // One GetAll on the AccessPoint interface brings Ssid and Frequency in the same reply.
        SystemBus::ask(bus, guard, propertyCall(point, QStringLiteral("GetAll"), what),
            [bus, guard, device, answer](const QVariant& reply) {
                const QVariantMap ap = SystemBus::properties(reply);
                WiFiLink link;
                link.ssid = ssidText(ap.value(QStringLiteral("Ssid")));
                link.frequency = positive(ap.value(QStringLiteral("Frequency")));
                finishLink(bus, guard, device, link, answer);
            });
    };
    // Unlike the name, the link is answered with nothing when there is no bus.
    askWireless(context, std::move(found), [answer] { answer(std::nullopt); });
}

} // namespace Platform
