#pragma once

#include "design/motion/OnScreen.h"

#include <QWidget>

class AnimationClock;

// A widget redrawn from the animation clock: it subscribes to the clock's frame ticks while
// it is animating and can be seen (OnScreen: shown, its window exposed and not minimised,
// not scrolled out of view), and unsubscribes otherwise, so no timer runs for a view that
// nobody sees. A frame repaints the whole widget unless the subclass names what moved.
// Clicks pass through unless a subclass wants them.
class AnimatedWidget : public QWidget {
    Q_OBJECT

public:
    // The clock the widget reads; the app's shared one unless another is given (tests).
    [[nodiscard]] AnimationClock& clock() const;
    void setClock(AnimationClock* clock);

    // Whether the widget asks for frames; still drawings do not.
    [[nodiscard]] bool animating() const { return m_animating; }
    [[nodiscard]] bool ticking() const;
    // Whether it can be seen now.
    [[nodiscard]] bool onScreen() const { return m_onScreen.seen(); }

protected:
    AnimatedWidget(int fps, QWidget* parent);
    ~AnimatedWidget() override;

    void setAnimating(bool on);
    [[nodiscard]] double now() const;

    // Called on every frame tick; repaints the whole widget unless overridden.
    virtual void frame();

private:
    void sync();

    AnimationClock* m_clock = nullptr;
    int m_fps;
    bool m_animating = true;
    // Last: it may call sync() as soon as it is made.
    OnScreen m_onScreen;
};
