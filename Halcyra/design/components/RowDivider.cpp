/*
 * Fills its own rect, or any frame passed to the static paint, with the border colour; the widget
 * is one pixel tall.
 */
#include "design/components/RowDivider.h"

#include "design/theme/DS.h"

#include <QPainter>

RowDivider::RowDivider(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RowDivider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, rect());
}

void RowDivider::paint(QPainter& painter, const QRectF& frame)
{
    painter.fillRect(frame, DS::border());
}
