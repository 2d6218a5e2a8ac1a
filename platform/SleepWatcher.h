#pragma once

#include <QDBusMessage>
#include <QObject>

// Tells that the system is about to sleep. On Linux this is logind's PrepareForSleep(true)
// on the system bus, taken only from logind itself. Connecting happens in the background:
// without a system bus there is simply never a signal, and nobody waits. GUI thread.
namespace Platform {

class SleepWatcher : public QObject {
    Q_OBJECT

public:
    explicit SleepWatcher(QObject* parent = nullptr);

signals:
    void willSleep();

private slots:
    void prepareForSleep(bool starting, const QDBusMessage& message);
};

} // namespace Platform
