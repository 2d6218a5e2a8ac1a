/*
 * Draws a legend entry: a filled dot at the leading edge, centred on the height, and a caption
 * beside it that FitText cuts to the room left over. setText asks for a new layout only when the
 * caption's natural width changes, and repaints either way; setColor only repaints. Both size
 * hints measure in the same 10-point font that paint uses.
 */
#include "monitor/LegendDot.h"

#include "design/theme/DS.h"
#include "monitor/FitText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

QFont captionFont()
{
    return DS::font(10);
}

} // namespace

LegendDot::LegendDot(const QColor& color, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LegendDot::setText(const QString& text)
{
    if (text == m_text)
        return;
    // Despite the name, a caption that gets narrower also counts, so the layout can give back the
    // room it no longer needs.
    const bool wider = FitText::natural(text, captionFont()) != FitText::natural(m_text, captionFont());
    m_text = text;
    if (wider)
        updateGeometry();
    update();
}

void LegendDot::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize LegendDot::sizeHint() const
{
    const QFontMetricsF m(captionFont());
    return QSize(int(std::ceil(dot + spacing + m.horizontalAdvance(m_text))), int(std::ceil(m.height())));
}

QSize LegendDot::minimumSizeHint() const
{
    const QFontMetricsF m(captionFont());
    // The narrowest the entry may get is the dot, the gap and a single ellipsis, 6 + 5 + the
    // ellipsis's advance, rounded up.
    return QSize(int(std::ceil(dot + spacing + m.horizontalAdvance(QStringLiteral("…")))), sizeHint().height());
}

void LegendDot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = isRightToLeft();
    const double w = width();
    const double mid = height() / 2.0;
    // In right-to-left the dot hugs the right edge: on a 100-point-wide entry it spans 94 to 100.
    const double dotLeft = rtl ? w - dot : 0;
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(QRectF(dotLeft, mid - dot / 2, dot, dot));

    const QFont font = captionFont();
    const QFontMetricsF m(font);
    const double room = w - dot - spacing;
    const FitText::Fitted fitted = FitText::fit(m_text, font, room);
    // In right-to-left the text ends where the gap begins: with w = 100, room = 89, so a 40-point
    // fit runs from 49 to 89.
    const double left = rtl ? room - fitted.width : dot + spacing;
    p.setPen(DS::muted());
    // Half of ascent minus descent lowers the baseline so the glyphs sit centred on the middle
    // line.
    FitText::draw(p, fitted, font, left, mid + (m.ascent() - m.descent()) / 2);
}
