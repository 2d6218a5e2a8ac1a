/*
 * Keeps a text, a font and a colour, and fits the text to the widget's current width with FitText
 * at every paint. The setters only repaint, except setText, which also asks for a new layout,
 * because the size hint is the text's natural width.
 */
#include "monitor/FitLabel.h"

#include "monitor/FitText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

FitLabel::FitLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FitLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

// Colour, least scale, elide mode and side change only the drawing, so these setters just repaint.
void FitLabel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void FitLabel::setMinScale(double scale)
{
    m_minScale = scale;
    update();
}

void FitLabel::setElide(Qt::TextElideMode mode)
{
    m_elide = mode;
    update();
}

void FitLabel::setTrailing(bool trailing)
{
    m_trailing = trailing;
    update();
}

QString FitLabel::shownText() const
{
    return FitText::fit(m_text, m_font, width(), m_minScale, m_elide).text;
}

QSize FitLabel::sizeHint() const
{
    return QSize(int(std::ceil(FitText::natural(m_text, m_font))), int(std::ceil(QFontMetricsF(m_font).height())));
}

QSize FitLabel::minimumSizeHint() const
{
    // At most the width of an ellipsis; a text narrower than "…" asks only for its own width.
    const double least = std::min(FitText::natural(QStringLiteral("…"), m_font), FitText::natural(m_text, m_font));
    return QSize(int(std::ceil(least)), sizeHint().height());
}

void FitLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const FitText::Fitted fitted = FitText::fit(m_text, m_font, width(), m_minScale, m_elide);
    // Trailing flips the side: trailing in a left-to-right layout, or leading in a right-to-left
    // one, draws flush right.
    const bool right = m_trailing != isRightToLeft();
    const QFontMetricsF m(m_font);
    p.setPen(m_color);
    // A vertically centred baseline: half the height plus half of ascent minus descent.
    FitText::draw(p, fitted, m_font, right ? width() - fitted.width : 0, (height() + m.ascent() - m.descent()) / 2);
}
