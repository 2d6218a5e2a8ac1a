/*
 * A frameless button that draws one symbol centred in its rect, at 40 % opacity while disabled;
 * sizing and drawing both go through the Symbols helpers.
 */
#include "monitor/SymbolButton.h"

#include "design/theme/Color.h"
#include "design/theme/Symbols.h"

#include <QPainter>

#include <cmath>

SymbolButton::SymbolButton(const QString& symbol, double size, DS::Weight weight, const QColor& color, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_size(size)
    , m_weight(weight)
    , m_color(color)
{
    // With Qt::TabFocus, clicking the button does not give it focus; only the keyboard does.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize SymbolButton::sizeHint() const
{
    // The side is the symbol's box rounded up, plus 4: a box of 13.2 gives an 18 × 18 button.
    const int side = int(std::ceil(Symbols::box(m_size))) + 4;
    return { side, side };
}

void SymbolButton::paint(QPainter& p, const QRectF& frame, const QString& symbol, double size, DS::Weight weight,
    const QColor& color, bool rightToLeft)
{
    Symbols::paint(p, frame.center(), symbol, size, weight, color, rightToLeft);
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_symbol, m_size, m_weight, isEnabled() ? m_color : Color::withOpacity(m_color, 0.4),
        isRightToLeft());
}
