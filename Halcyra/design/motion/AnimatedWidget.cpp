#include "design/motion/AnimatedWidget.h"

#include "design/motion/AnimationClock.h"

AnimatedWidget::AnimatedWidget(int fps, QWidget* parent)
    : QWidget(parent)
    , fps_(fps)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

AnimatedWidget::~AnimatedWidget()
{
    clock().unsubscribe(this);
}

AnimationClock& AnimatedWidget::clock() const
{
    return clock_ ? *clock_ : AnimationClock::shared();
}

void AnimatedWidget::setClock(AnimationClock* clock)
{
    this->clock().unsubscribe(this);
    clock_ = clock;
    sync();
    update();
}

bool AnimatedWidget::ticking() const
{
    return clock().subscribed(this);
}

void AnimatedWidget::setAnimating(bool on)
{
    if (animating_ == on)
        return;
    animating_ = on;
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
    if (animating_ && isVisible())
        clock().subscribe(this, fps_, [this] { frame(); });
    else
        clock().unsubscribe(this);
}
