#include "screens/Placeholder.h"

#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"

#include <QPainter>

Placeholder::Placeholder(const QString& symbol, const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_name(name)
{ }

void Placeholder::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const QColor ink = Color::withOpacity(DS::muted(), 0.6);
    // The symbol goes symbolSize/2 + 6 above the centre, 26 pixels at size 40, and the name's box
    // starts 10 below it.
    Symbols::paint(p, centre - QPointF(0, symbolSize / 2 + 6), m_symbol, symbolSize, DS::Weight::regular, ink,
        layoutDirection() == Qt::RightToLeft);
    p.setFont(DS::font(nameSize, DS::Weight::semibold));
    p.setPen(ink);
    p.drawText(QRectF(0, centre.y() + 10, width(), nameSize * 2), Qt::AlignHCenter | Qt::AlignTop, m_name);
}
