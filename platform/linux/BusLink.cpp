#include "platform/linux/BusLink.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace Platform {

BusLink::BusLink(QDBusConnection::BusType type)
    : m_type(type)
{ }

QDBusConnection BusLink::connection() const
{
    return m_type == QDBusConnection::SystemBus ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
}

void BusLink::settle(bool connected)
{
    m_state = connected ? State::connected : State::absent;
    const QList<Waiting> due = std::exchange(m_waiting, {});
    if (!connected)
        return;
    for (const Waiting& w : due) {
        if (w.context)
            w.ready(connection());
    }
}

void BusLink::whenConnected(QObject* context, std::function<void(QDBusConnection)> ready)
{
    switch (m_state) {
    case State::absent:
        return;
    case State::connected:
        ready(connection());
        return;
    case State::connecting:
        m_waiting.append({ context, std::move(ready) });
        return;
    case State::unknown:
        break;
    }
    m_state = State::connecting;
    m_waiting.append({ context, std::move(ready) });
    // The links live for the whole run (function-local statics of their buses).
    QThreadPool::globalInstance()->start([this] {
        const bool connected = connection().isConnected();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, connected] { settle(connected); }, Qt::QueuedConnection);
    });
}

} // namespace Platform
