#include "platform/SleepWatcher.h"

#include "platform/linux/SystemBus.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace Platform {
namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");

} // namespace

SleepWatcher::SleepWatcher(QObject* parent)
    : QObject(parent)
{
    SystemBus::whenConnected(this, [this](QDBusConnection bus) {
        // No service name: naming one would make Qt look its owner up with a blocking call.
        // The sender is checked when a signal comes instead.
        bus.connect(QString(), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
            SLOT(prepareForSleep(bool, QDBusMessage)));
    });
}

void SleepWatcher::prepareForSleep(bool starting, const QDBusMessage& message)
{
    if (!starting)
        return;
    // Anyone on the bus may send a signal with logind's names; only logind's own counts.
    const QString sender = message.service();
    QDBusConnection bus = QDBusConnection::systemBus();
    const QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                 QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                                 QStringLiteral("GetNameOwner"))
        << login1;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, sender](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QString> owner = *call;
        if (owner.isValid() && !sender.isEmpty() && owner.value() == sender)
            emit willSleep();
    });
}

} // namespace Platform
