#include "platform/linux/SystemBus.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QThreadPool>

namespace Platform::SystemBus {
namespace {

enum class State { unknown, connecting, connected, absent };

struct Waiting {
    QPointer<QObject> context;
    std::function<void(QDBusConnection)> ready;
};

// Touched on the GUI thread only: the background task hands its outcome back there.
State state = State::unknown;
QList<Waiting> waiting;

void settle(bool connected)
{
    state = connected ? State::connected : State::absent;
    const QList<Waiting> due = std::exchange(waiting, {});
    if (!connected)
        return;
    for (const Waiting& w : due) {
        if (w.context)
            w.ready(QDBusConnection::systemBus());
    }
}

} // namespace

void whenConnected(QObject* context, std::function<void(QDBusConnection)> ready)
{
    switch (state) {
    case State::absent:
        return;
    case State::connected:
        ready(QDBusConnection::systemBus());
        return;
    case State::connecting:
        waiting.append({ context, std::move(ready) });
        return;
    case State::unknown:
        break;
    }
    state = State::connecting;
    waiting.append({ context, std::move(ready) });
    QThreadPool::globalInstance()->start([] {
        const bool connected = QDBusConnection::systemBus().isConnected();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [connected] { settle(connected); }, Qt::QueuedConnection);
    });
}

} // namespace Platform::SystemBus
