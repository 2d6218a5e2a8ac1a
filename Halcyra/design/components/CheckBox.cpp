#include "design/components/CheckBox.h"

#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/motion/Easing.h"
#include "design/theme/Shapes.h"
#include "design/theme/Symbols.h"

#include <QPainter>
#include <QVariantAnimation>

CheckBox::CheckBox(bool on, bool mixed, QWidget* parent)
    : QAbstractButton(parent)
    , on_(on)
    , mixed_(mixed)
    , lit_(on || mixed ? 1 : 0)
{
    setFixedSize(16, 16);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &CheckBox::tap);
}

void CheckBox::setOn(bool on)
{
    if (on_ == on)
        return;
    on_ = on;
    lit_ = lit() ? 1 : 0;
    update();
}

void CheckBox::setMixed(bool mixed)
{
    if (mixed_ == mixed)
        return;
    mixed_ = mixed;
    lit_ = lit() ? 1 : 0;
    update();
}

QString CheckBox::mark() const
{
    if (on_)
        return Symbols::name("checkmark");
    if (mixed_)
        return Symbols::name("minus");
    return {};
}

void CheckBox::tap()
{
    on_ = !on_;
    animateTo(lit() ? 1 : 0);
    emit toggledOn(on_);
}

void CheckBox::animateTo(double target)
{
    Ease::animate(this, animation_, lit_, target, 0.15, [this](double value) {
        lit_ = value;
        update();
    });
}

void CheckBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, side, side);
    const QPainterPath outline = Shapes::continuousRect(box.adjusted(0.65, 0.65, -0.65, -0.65), 5);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withOpacity(DS::primary(), lit_));
    p.drawPath(Shapes::continuousRect(box, 5));
    // The border turns from faint white to the accent as the box fills.
    p.setPen(QPen(Color::mix(Color::white(0.25), DS::primary(), lit_), 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    if (lit()) {
        p.setOpacity(lit_);
        Symbols::paint(p, box.center(), mark(), 9, DS::Weight::heavy, DS::bg(), isRightToLeft());
    }
}
