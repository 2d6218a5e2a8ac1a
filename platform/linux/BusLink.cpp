/*
 * Connects one standard D-Bus bus lazily. The first whenConnected call starts a thread-pool task
 * that checks the connection, and callers that arrive meanwhile are queued. The answer returns to
 * the application object's thread as a queued settle call. That call fixes the state for good and
 * runs or drops each queued callback. Later calls are answered at once from the state.
 */
#include "platform/linux/BusLink.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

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
    // Takes the queue before running callbacks, so a callback that calls whenConnected again sees
    // the settled state instead of appending to the list being walked.
    const QList<Waiting> due = std::exchange(m_waiting, {});
    for (const Waiting& w : due) {
        if (!w.context)
            continue;
        if (connected)
            w.ready(connection());
        else if (w.absent)
            w.absent();
    }
}

void BusLink::whenConnected(QObject* context, std::function<void(QDBusConnection)> ready)
{
    whenConnected(context, std::move(ready), {});
}

void BusLink::whenConnected(QObject* context, std::function<void(QDBusConnection)> ready, std::function<void()> absent)
{
    switch (m_state) {
    case State::absent:
        // Deferred through the event loop so absent never runs inside this call; the timer is
        // dropped when context is destroyed first.
        if (absent)
            QTimer::singleShot(0, context, std::move(absent));
        return;
    case State::connected:
        ready(connection());
        return;
    case State::connecting:
        m_waiting.append({ context, std::move(ready), std::move(absent) });
        return;
    case State::unknown:
        break;
    }
    m_state = State::connecting;
    m_waiting.append({ context, std::move(ready), std::move(absent) });
    // The links live for the whole run (function-local statics of their buses).
    QThreadPool::globalInstance()->start([this] {
        // The blocking check runs off the GUI thread, since connecting asks the bus daemon a first
        // question.
        const bool connected = connection().isConnected();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, connected] { settle(connected); }, Qt::QueuedConnection);
    });
}

} // namespace Platform
