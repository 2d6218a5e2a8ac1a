#include "design/motion/AnimatedWidget.h"

#include "design/motion/AnimationClock.h"

AnimatedWidget::AnimatedWidget(int fps, QWidget* parent)
    : QWidget(parent)
    , m_fps(fps)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

AnimatedWidget::~AnimatedWidget()
{
    clock().unsubscribe(this);
}

AnimationClock& AnimatedWidget::clock() const
{
    return m_clock ? *m_clock : AnimationClock::shared();
}

void AnimatedWidget::setClock(AnimationClock* clock)
{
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

void AnimatedWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    sync();
}

void AnimatedWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    sync();
}

void AnimatedWidget::sync()
{
    if (m_animating && isVisible())
        clock().subscribe(this, m_fps, [this] { frame(); });
    else
        clock().unsubscribe(this);
}
