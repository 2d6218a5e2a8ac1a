#include "monitor/FitText.h"

#include "core/Bidi.h"
#include "design/paint/TextDraw.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace FitText {

double natural(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

Fitted fit(const QString& text, const QFont& font, double width, double minScale, Qt::TextElideMode elide)
{
    const double room = std::isfinite(width) && width > 0 ? width : 0;
    const double full = natural(text, font);
    if (full <= room)
        return { text, 1, full };
    const double least = std::clamp(std::isfinite(minScale) ? minScale : 1, 0.01, 1.0);
    const double scale = std::max(least, full > 0 ? room / full : 1);
    if (full * scale <= room)
        return { text, scale, full * scale };
    // Cut in the font's own size, at the room the shrunk text would have.
    const QString cut = QFontMetricsF(font).elidedText(text, elide, room / scale);
    return { cut, scale, natural(cut, font) * scale };
}

void draw(QPainter& painter, const Fitted& fitted, const QFont& font, double left, double baseline)
{
    if (fitted.text.isEmpty())
        return;
    painter.save();
    painter.setFont(font);
    // An address or a rate alone reads the same in a right-to-left layout; a caption that
    // holds Arabic or a joined figure reads from the right whatever its first letter.
    painter.setLayoutDirection(Bidi::paragraph(fitted.text, TextDraw::layoutOf(painter)));
    painter.translate(left, baseline);
    if (fitted.scale != 1)
        painter.scale(fitted.scale, fitted.scale);
    painter.drawText(QPointF(0, 0), fitted.text);
    painter.restore();
}

} // namespace FitText
