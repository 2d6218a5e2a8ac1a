#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Pairs a start with a stop for a view that uses something live while it is on screen: a
// sampler's start/stop, the telemetry engine's acquire/release. `start` runs when the view
// is shown, `stop` when it is hidden, closed or destroyed, each exactly once per showing.
// Only shows and hides the app makes count: minimising and restoring the window (which the
// window system reports as spontaneous hides and shows) stop nothing.
//
// Held by value as a member of the view, declared after whatever the callbacks use, so that
// the view's destructor runs the pending stop while those still exist. GUI thread only.
class LiveUse : public QObject {
    Q_OBJECT

public:
    LiveUse(QWidget* view, std::function<void()> start, std::function<void()> stop);
    ~LiveUse() override;
    LiveUse(const LiveUse&) = delete;
    LiveUse& operator=(const LiveUse&) = delete;

    // Between a start and its stop.
    [[nodiscard]] bool active() const { return m_active; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin();
    void end();

    QPointer<QWidget> m_view;
    std::function<void()> m_start;
    std::function<void()> m_stop;
    bool m_active = false;
};
