#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <initializer_list>

// Turns the given signals into a Qt signal delivered on the event loop, where the daemon's
// cycles run, so a signal is handled between two cycles and never in the middle of one.
class SignalWatcher : public QObject {
    Q_OBJECT

public:
    // One watcher per process: the signal handler writes into its pipe.
    explicit SignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~SignalWatcher() override;

signals:
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};
