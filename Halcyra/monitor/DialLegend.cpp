/*
 * Draws a legend line: a coloured dot at the leading side, a title and a value sharing a head
 * line, and a sub-line beneath. The widget stores the colour and texts. set() repaints only when
 * the colour, value or sub changes, and the title is fixed at construction.
 */
#include "monitor/DialLegend.h"

#include "design/components/ElidedLabel.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "monitor/FitText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

QFont titleFont()
{
    return DS::font(11, DS::Weight::medium);
}

QFont valueFont()
{
    return DS::mono(12, DS::Weight::semibold);
}

QFont subFont()
{
    return DS::font(9);
}

double headHeight()
{
    // The head line is as tall as the taller of the title and value fonts, rounded up.
    return std::ceil(std::max(QFontMetricsF(titleFont()).height(), QFontMetricsF(valueFont()).height()));
}

constexpr double dotGap = 8; // between the dot and the texts
constexpr double textGap = 6; // around the spacer between title and value
constexpr double minSpacer = 4;

} // namespace

DialLegend::DialLegend(
    const QColor& color, const QString& title, const QString& value, const QString& sub, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_title(title)
    , m_value(value)
    , m_sub(sub)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DialLegend::set(const QColor& color, const QString& value, const QString& sub)
{
    if (color == m_color && value == m_value && sub == m_sub)
        return;
    m_color = color;
    m_value = value;
    m_sub = sub;
    update();
}

void DialLegend::paint(QPainter& p, const QRectF& frame, const QColor& color, const QString& title,
    const QString& value, const QString& sub, bool rightToLeft)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double dotX = rightToLeft ? frame.right() - dot : frame.left();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The dot hangs 4 points below the top rather than centring on the head line.
    p.drawEllipse(QRectF(dotX, frame.top() + 4, dot, dot));

    // In right-to-left the dot is at the right, so the text block starts at the frame's left.
    // Either way its width is the frame less the dot and its gap.
    const double left = rightToLeft ? frame.left() : frame.left() + dot + dotGap;
    const double width = frame.width() - dot - dotGap;
    const double head = headHeight();
    const QFont titleFace = titleFont();
    const QFontMetricsF titleMetrics(titleFace);
    const QFontMetricsF valueMetrics(valueFont());
    // The value keeps its room first; the title takes what is left.
    const double valueRoom = std::max(0.0, width - textGap - minSpacer - textGap);
    const FitText::Fitted fitted = FitText::fit(value, valueFont(), valueRoom, minScale);
    const double titleRoom = std::max(0.0, width - fitted.width - 2 * textGap - minSpacer);
    const QString shownTitle = titleMetrics.elidedText(title, Qt::ElideRight, titleRoom);
    p.setFont(titleFace);
    p.setPen(DS::muted());
    ElidedLabel::drawLine(p, QRectF(left, frame.top(), width, head), shownTitle, rightToLeft);
    p.setPen(DS::text());
    // The value sits at the trailing end: the block's right edge in left-to-right, its left edge
    // otherwise.
    const double valueX = rightToLeft ? left : left + width - fitted.width;
    const double baseline = frame.top() + (head + valueMetrics.ascent() - valueMetrics.descent()) / 2;
    FitText::draw(p, fitted, valueFont(), valueX, baseline);

    const QFont subFace = subFont();
    p.setFont(subFace);
    p.setPen(Color::withOpacity(DS::muted(), 0.75));
    const QString shownSub = QFontMetricsF(subFace).elidedText(ElidedLabel::oneLine(sub), Qt::ElideRight, width);
    ElidedLabel::drawLine(
        p, QRectF(left, frame.top() + head, width, std::ceil(QFontMetricsF(subFace).height())), shownSub, rightToLeft);
    p.restore();
}

QSize DialLegend::sizeHint() const
{
    return { 140, int(headHeight() + std::ceil(QFontMetricsF(subFont()).height())) };
}

QSize DialLegend::minimumSizeHint() const
{
    // The minimum width holds only the dot and its gap, so the texts may elide to nothing.
    return { int(dot + dotGap), sizeHint().height() };
}

void DialLegend::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_color, m_title, m_value, m_sub, isRightToLeft());
}
