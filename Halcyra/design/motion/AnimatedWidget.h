#pragma once

#include <QWidget>

class AnimationClock;

// A widget redrawn from the animation clock: it subscribes to the clock's frame ticks while
// it is visible and animating, and unsubscribes when hidden, so no timer runs for a view
// that nobody sees. Clicks pass through unless a subclass wants them.
class AnimatedWidget : public QWidget {
    Q_OBJECT

public:
    // The clock the widget reads; the app's shared one unless another is given (tests).
    [[nodiscard]] AnimationClock& clock() const;
    void setClock(AnimationClock* clock);

    // Whether the widget asks for frames; still drawings do not.
    [[nodiscard]] bool animating() const { return m_animating; }
    [[nodiscard]] bool ticking() const;

protected:
    AnimatedWidget(int fps, QWidget* parent);
    ~AnimatedWidget() override;

    void setAnimating(bool on);
    [[nodiscard]] double now() const;

    // Called on every frame tick; repaints the whole widget unless overridden.
    virtual void frame();

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void sync();

    AnimationClock* m_clock = nullptr;
    int m_fps;
    bool m_animating = true;
};
