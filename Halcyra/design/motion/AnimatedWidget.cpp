/*
 * Repaints a widget from its animation clock only while it is both animating and on screen. Every
 * change to either condition, or to the clock, goes through sync, which either subscribes at the
 * widget's rate with frame as the tick or unsubscribes.
 */
#include "design/motion/AnimatedWidget.h"

#include "design/motion/AnimationClock.h"

AnimatedWidget::AnimatedWidget(int fps, QWidget* parent)
    : QWidget(parent)
    , m_fps(fps)
    , m_onScreen(this, [this](bool seen) {
        sync();
        // Whatever was drawn before it went out of sight is stale.
        if (seen)
            update();
    })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

AnimatedWidget::~AnimatedWidget()
{
    // The clock holds a tick that calls frame on this widget, so the subscription has to end
    // before the widget does.
    clock().unsubscribe(this);
}

AnimationClock& AnimatedWidget::clock() const
{
    return m_clock ? *m_clock : AnimationClock::shared();
}

void AnimatedWidget::setClock(AnimationClock* clock)
{
    // This has to run before the switch, or the old clock would keep ticking a widget that now
    // reads another one.
    this->clock().unsubscribe(this);
    m_clock = clock;
    sync();
    update();
}

bool AnimatedWidget::ticking() const
{
    return clock().subscribed(this);
}

void AnimatedWidget::setAnimating(bool on)
{
    if (m_animating == on)
        return;
    m_animating = on;
    sync();
    update();
}

double AnimatedWidget::now() const
{
    return clock().now();
}

void AnimatedWidget::frame()
{
    update();
}

void AnimatedWidget::sync()
{
    if (m_animating && m_onScreen.seen())
        clock().subscribe(this, m_fps, [this] { frame(); });
    else
        clock().unsubscribe(this);
}
