/*
 * Lays a snapshot over a host widget and fades it from opaque to clear with an eased
 * QVariantAnimation, then deletes itself when the animation finishes. start replaces any fade
 * already on the host. The event filter keeps the overlay the host's size.
 */
#include "screens/CrossFade.h"

#include "design/motion/Easing.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

CrossFade* CrossFade::start(QWidget* host, const QPixmap& picture, double seconds)
{
    // Keeps at most one fade per host: a running fade is deleted at once, so over() finds only the
    // new one.
    delete over(host);
    return new CrossFade(host, picture, seconds);
}

CrossFade* CrossFade::over(const QWidget* host)
{
    return host->findChild<CrossFade*>(QString(), Qt::FindDirectChildrenOnly);
}

CrossFade::CrossFade(QWidget* host, const QPixmap& picture, double seconds)
    : QWidget(host)
    , m_picture(picture)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(host->rect());
    host->installEventFilter(this);
    raise();
    show();
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setDuration(int(seconds * 1000));
    animation->setEasingCurve(Ease::inOutCurve());
    // Each animation step stores the new opacity and asks for a repaint.
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toDouble();
        update();
    });
    connect(animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
    m_animation = animation;
    animation->start();
}

void CrossFade::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(m_opacity);
    p.drawPixmap(0, 0, m_picture);
}

bool CrossFade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // Returns false, so the host still handles its own resize.
    return false;
}
