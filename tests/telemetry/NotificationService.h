#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

// A private session bus for one test process, with a notification server on it that records
// every Notify call. Start it before anything in the process touches the session bus.
class NotificationService : public QDBusVirtualObject {
public:
    struct Call {
        QString appName;
        uint replaces = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };

    ~NotificationService() override;

    // Starts the bus and points this process's session bus at it; false on failure.
    [[nodiscard]] bool start();
    // Owns the server's name on the bus, or gives it up (nobody answers then).
    [[nodiscard]] bool serve(bool on);

    // What GetCapabilities answers; an error instead when `failing`.
    QStringList capabilities { QStringLiteral("body"), QStringLiteral("sound") };
    bool failing = false;
    QList<Call> calls;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QProcess m_daemon;
    QString m_address;
    uint m_lastId = 0;
};
