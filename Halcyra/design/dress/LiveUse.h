#pragma once

#include "design/motion/OnScreen.h"

#include <QObject>
#include <QWidget>

#include <functional>

// Pairs a start with a stop for a view that uses something live while it can be seen: a
// sampler's start/stop, the telemetry engine's acquire/release. `start` runs when the view
// comes on screen, `stop` when it goes (hidden, closed, destroyed, its window minimised,
// unmapped or no longer exposed), each exactly once per showing; restoring the window
// starts it again. What counts as on screen is OnScreen's.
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

private:
    void begin();
    void end();

    std::function<void()> m_start;
    std::function<void()> m_stop;
    bool m_active = false;
    // Last: it may start the use as soon as it is made.
    OnScreen m_onScreen;
};
