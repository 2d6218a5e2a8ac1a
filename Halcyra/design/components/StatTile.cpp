/*
 * Sizes and paints a two-line tile. The font metrics of the label and the value set the hint.
 * paintEvent draws a translucent rounded panel with a hairline border, then the label and the
 * value stacked at a fixed inset, each elided to the inner width. Changing the label or the value
 * re-requests geometry because both move the hint; changing the accent only recolours.
 */
#include "design/components/StatTile.h"

#include "design/paint/TextDraw.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double pad = 12;
constexpr double gap = 6;

QFont labelFont()
{
    return DS::font(11);
}

QFont valueFont()
{
    return DS::mono(15, DS::Weight::semibold);
}

} // namespace

StatTile::StatTile(const QString& label, const QString& value, bool accent, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(value)
    , m_accent(accent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatTile::setValue(const QString& value)
{
    m_value = value;
    updateGeometry();
    update();
}

void StatTile::setLabel(const QString& label)
{
    m_label = label;
    updateGeometry();
    update();
}

void StatTile::setAccent(bool accent)
{
    m_accent = accent;
    update();
}

QSize StatTile::sizeHint() const
{
    const QFontMetricsF l(labelFont());
    const QFontMetricsF v(valueFont());
    // The wider of the two texts plus padding on both sides; a 60-point value under a 40-point
    // label gives 84.
    const double w = std::max(l.horizontalAdvance(m_label), v.horizontalAdvance(m_value)) + 2 * pad;
    const double h = l.height() + gap + v.height() + 2 * pad;
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QSize StatTile::minimumSizeHint() const
{
    // The width may shrink to the padding alone because painting elides the texts; the height
    // never shrinks.
    return QSize(int(2 * pad), sizeHint().height());
}

void StatTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withOpacity(DS::bg(), 0.55));
    p.drawPath(Shapes::continuousRect(frame, 12));
    p.setPen(QPen(DS::border(), 1));
    p.setBrush(Qt::NoBrush);
    // The border is inset by half a point, with its radius reduced to match, so the one-point
    // stroke falls wholly inside the widget.
    p.drawPath(Shapes::continuousRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 11.5));

    const QFontMetricsF l(labelFont());
    const QFontMetricsF v(valueFont());
    // Clamped at zero so that a tile narrower than its padding elides to nothing instead of
    // getting a negative width.
    const double width = std::max(0.0, frame.width() - 2 * pad);
    // Texts sit at the leading edge.
    const Qt::Alignment align = Qt::AlignVCenter | Qt::AlignLeading;
    QRectF line(pad, pad, width, l.height());
    p.setFont(labelFont());
    p.setPen(DS::muted());
    TextDraw::draw(p, line, align, l.elidedText(m_label, Qt::ElideRight, width));
    line = QRectF(pad, pad + l.height() + gap, width, v.height());
    p.setFont(valueFont());
    p.setPen(m_accent ? DS::primary() : DS::text());
    TextDraw::draw(p, line, align, v.elidedText(m_value, Qt::ElideRight, width));
}
