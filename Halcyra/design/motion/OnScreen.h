#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QWidget;
class QWindow;

// Whether a widget can be seen now: shown, in a window that is exposed (mapped and not
// minimised: a window closed to the tray, unmapped or iconified is not; one kept off the
// screen on purpose to be drawn into pictures is) and not scrolled or clipped wholly out of
// view by the containers it sits in. `changed` is called with the new
// answer each time it flips, never from the destructor. What a view runs only for the eye
// (frames from the animation clock, a sampler's polls) starts and stops on it:
//
//     OnScreen m_onScreen { this, [this](bool seen) { seen ? start() : stop(); } };
//
// declared after whatever `start` and `stop` use. It listens to the events that can change
// the answer: shows and hides of the widget (minimising and restoring a window hide and show
// every widget in it), moves and resizes of the widget and of each container up to its
// window (a scroll moves the content), re-parenting, window state changes and the window's
// exposure. GUI thread only.
class OnScreen : public QObject {
    Q_OBJECT

public:
    OnScreen(QWidget* widget, std::function<void(bool)> changed);
    ~OnScreen() override;
    OnScreen(const OnScreen&) = delete;
    OnScreen& operator=(const OnScreen&) = delete;

    [[nodiscard]] bool seen() const { return m_seen; }

    // The answer for any widget, asked now.
    [[nodiscard]] static bool canBeSeen(const QWidget* widget);
    // The part of `widget` its containers and its window leave in view, in its own coordinates;
    // empty when none is.
    [[nodiscard]] static QRect inView(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch();
    void unwatch();
    void check();

    QPointer<QWidget> m_widget;
    std::function<void(bool)> m_changed;
    QList<QPointer<QObject>> m_watched;
    QPointer<QWindow> m_window;
    bool m_seen = false;
};
