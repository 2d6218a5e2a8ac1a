/*
 * A tap flips the on state, eases the fill's progress m_lit towards the new lit state and emits
 * toggledOn. setOn and setMixed instead stop any easing and snap the fill, without emitting.
 * Drawing goes through the static paint, so lists can draw the same box.
 */
#include "design/components/CheckBox.h"

#include "design/motion/Easing.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Shapes.h"
#include "design/theme/Symbols.h"

#include <QPainter>
#include <QVariantAnimation>

CheckBox::CheckBox(bool on, bool mixed, QWidget* parent)
    : QAbstractButton(parent)
    , m_on(on)
    , m_mixed(mixed)
    , m_lit(on || mixed ? 1 : 0)
{
    setFixedSize(16, 16);
    setFocusPolicy(Qt::TabFocus);
    // Every click goes through tap(); tap() never changes mixed.
    connect(this, &QAbstractButton::clicked, this, &CheckBox::tap);
}

void CheckBox::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    settle();
}

void CheckBox::setMixed(bool mixed)
{
    if (m_mixed == mixed)
        return;
    m_mixed = mixed;
    settle();
}

void CheckBox::settle()
{
    // The caller's value wins over a fill still easing towards what a tap asked for (a tap
    // the caller did not take).
    if (m_animation)
        m_animation->stop();
    m_lit = lit() ? 1 : 0;
    update();
}

QString CheckBox::mark() const
{
    if (m_on)
        return Symbols::name("checkmark");
    if (m_mixed)
        return Symbols::name("minus");
    return {};
}

void CheckBox::tap()
{
    m_on = !m_on;
    // When mixed, the box stays lit either way, so the fill eases from 1 to 1 and only the mark
    // changes.
    animateTo(lit() ? 1 : 0);
    emit toggledOn(m_on);
}

void CheckBox::animateTo(double target)
{
    Ease::animate(this, m_animation, m_lit, target, easeSeconds, [this](double value) {
        m_lit = value;
        update();
    });
}

void CheckBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(0, 0, side, side), mark(), m_lit, isRightToLeft());
}

void CheckBox::paint(QPainter& p, const QRectF& box, const QString& mark, double lit, bool rightToLeft)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is inset by 0.65, half of its 1.3-point pen, so the stroke stays inside the box.
    const QPainterPath outline = Shapes::continuousRect(box.adjusted(0.65, 0.65, -0.65, -0.65), 5);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withOpacity(DS::primary(), lit));
    p.drawPath(Shapes::continuousRect(box, 5));
    // The border turns from faint white to the accent as the box fills.
    p.setPen(QPen(Color::mix(Color::white(0.25), DS::primary(), lit), 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    if (!mark.isEmpty()) {
        // The mark fades with the fill: at lit 0.5 it is drawn at half the painter's opacity.
        p.setOpacity(p.opacity() * lit);
        Symbols::paint(p, box.center(), mark, 9, DS::Weight::heavy, DS::bg(), rightToLeft);
    }
    p.restore();
}
