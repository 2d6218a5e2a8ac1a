#include "platform/Eject.h"

#include "platform/PathCodec.h"
#include "platform/linux/SystemBus.h"
#include "platform/linux/UDisks.h"

#include <QDBusPendingCallWatcher>
#include <QPointer>

// UDisks2 does the work: the volume's block device is found among its objects by the mount
// point's bytes, its file system unmounted, then its drive ejected or powered off. Every call
// is asynchronous; a refusal comes back as the service's own error text.
namespace Platform {
namespace {

using Done = std::function<void(std::optional<QString>)>;

const QString service = QStringLiteral("org.freedesktop.UDisks2");

// A call of `member` on `path` with no options.
QDBusMessage method(const QString& path, const QString& interface, const QString& member)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, member);
    call << QVariantMap();
    return call;
}

// Sends `call`; `next` gets nothing when it succeeded, else the error's text.
void send(QDBusConnection bus, QObject* context, const QDBusMessage& call, Done next)
{
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, ejectStepTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [next](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ErrorMessage)
            next(std::nullopt);
        else
            next(reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage());
    });
}

void carryOut(QDBusConnection bus, QObject* context, const UDisks::EjectPlan& plan, Done done)
{
    send(bus, context,
        method(plan.block, QStringLiteral("org.freedesktop.UDisks2.Filesystem"), QStringLiteral("Unmount")),
        [bus, context, plan, done](std::optional<QString> failed) {
            if (failed || plan.then == UDisks::EjectPlan::Then::nothing) {
                done(failed);
                return;
            }
            const QString member
                = plan.then == UDisks::EjectPlan::Then::eject ? QStringLiteral("Eject") : QStringLiteral("PowerOff");
            send(bus, context, method(plan.drive, QStringLiteral("org.freedesktop.UDisks2.Drive"), member), done);
        });
}

} // namespace

void ejectVolume(const QString& mountPoint, QObject* context, Done done)
{
    const QByteArray path = encodePath(mountPoint);
    const QPointer<QObject> guard(context);
    auto ready = [guard, path, done](QDBusConnection bus) {
        if (!guard)
            return;
        const QDBusMessage list = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/UDisks2"),
            QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"));
        SystemBus::ask(bus, guard, list, [bus, guard, path, done](const QVariant& reply) {
            const auto plan = UDisks::ejectPlan(SystemBus::managedObjects(reply), path);
            if (!plan)
                done(QString());
            else
                carryOut(bus, guard, *plan, done);
        });
    };
    SystemBus::whenConnected(context, std::move(ready), [done] { done(QString()); });
}

} // namespace Platform
