#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace Platform {

// One of the standard buses, connected once per process in the background: connecting asks
// the bus daemon a first question, which must not hold up the GUI thread. Used through
// SystemBus and SessionBus. GUI thread.
class BusLink {
public:
    explicit BusLink(QDBusConnection::BusType type);

    // Runs `ready` on the GUI thread with the connected bus, at once when it is already
    // connected, else once connecting has succeeded, and never when there is no bus or
    // `context` is gone by then.
    void whenConnected(QObject* context, std::function<void(QDBusConnection)> ready);
    // The same, and `absent` (on the GUI thread, never from within this call) when there is
    // no bus, so that a reading that must answer always does.
    void whenConnected(QObject* context, std::function<void(QDBusConnection)> ready, std::function<void()> absent);

private:
    enum class State { unknown, connecting, connected, absent };
    struct Waiting {
        QPointer<QObject> context;
        std::function<void(QDBusConnection)> ready;
        std::function<void()> absent;
    };

    [[nodiscard]] QDBusConnection connection() const;
    void settle(bool connected);

    QDBusConnection::BusType m_type;
    State m_state = State::unknown;
    QList<Waiting> m_waiting;
};

} // namespace Platform
