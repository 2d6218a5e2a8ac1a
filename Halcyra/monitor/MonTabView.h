#pragma once

#include <QWidget>

class Telemetry;

// What the monitor page's tabs that show live readings have in common: they read the
// telemetry engine they are given, draw their graphs over the page's history window, and
// apply the engine's state once per change, however many of its properties changed
// together (a collection publishes the snapshot and then each history). They never acquire
// the engine: the page does. GUI thread.
class MonTabView : public QWidget {
    Q_OBJECT

public:
    MonTabView(Telemetry& tel, double window, QWidget* parent = nullptr);

    [[nodiscard]] Telemetry& tel() const { return m_tel; }
    [[nodiscard]] double window() const { return m_window; }
    // A new history window: the graphs redraw over it at once.
    void setWindow(double seconds);

    // Applies the engine's present state to the view now.
    virtual void refresh() = 0;

protected:
    // Each of the engine's change signals that the tab shows calls `schedule`.
    template <typename Signal> void follow(Signal signal) { connect(&m_tel, signal, this, &MonTabView::schedule); }
    void schedule();
    // The graphs take the new window.
    virtual void windowChanged() = 0;

private:
    void applyPending();

    Telemetry& m_tel;
    double m_window;
    bool m_pending = false;
};
