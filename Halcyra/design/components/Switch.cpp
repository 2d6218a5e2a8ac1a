/*
 * Keeps a knob position from 0 to 1 apart from the checked state. A tap goes through
 * nextCheckState and eases the position over 0.15 s, while setChecked lands in checkStateSet and
 * jumps it. paint() mixes the track from faint white to the accent by position and places the knob
 * along the track, mirrored for right-to-left.
 */
#include "design/components/Switch.h"

#include "design/motion/Easing.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr double inset = 2;
constexpr double slideSeconds = 0.15;
constexpr double disabledOpacity = 0.4;

} // namespace

Switch::Switch(bool on, QWidget* parent)
    : QAbstractButton(parent)
    , m_position(on ? 1 : 0)
{
    setCheckable(true);
    setChecked(on);
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void Switch::nextCheckState()
{
    QAbstractButton::nextCheckState();
    // The base class has already flipped the state, so isChecked() gives the target end.
    Ease::animate(this, m_animation, m_position, isChecked() ? 1 : 0, slideSeconds, [this](double position) {
        m_position = position;
        update();
    });
}

void Switch::checkStateSet()
{
    // The caller's value shows at once, over a slide still going.
    if (m_animation)
        m_animation->stop();
    m_position = isChecked() ? 1 : 0;
    update();
}

void Switch::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Painted at the fixed design size instead of rect(); the constructor fixes the widget to that
    // size.
    paint(p, QRectF(0, 0, width, height), m_position, isEnabled(), isRightToLeft());
}

void Switch::paint(QPainter& p, const QRectF& track, double position, bool enabled, bool rightToLeft)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (!enabled)
        p.setOpacity(p.opacity() * disabledOpacity);
    const double radius = track.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Color::mix(Color::white(0.14), DS::primary(), position));
    p.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 2 * inset;
    // With the 30×18 size and an inset of 2, the knob is 14 and its travel is 12.
    const double travel = track.width() - 2 * inset - knob;
    const double along = rightToLeft ? 1 - position : position;
    const QRectF circle(track.left() + inset + travel * along, track.top() + inset, knob, knob);
    p.setBrush(Color::black(0.25));
    // A dark copy half a point lower gives the knob its shadow.
    p.drawEllipse(circle.translated(0, 0.5));
    p.setBrush(Qt::white);
    p.drawEllipse(circle);
    p.restore();
}
