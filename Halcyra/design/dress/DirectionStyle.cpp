/*
 * When the painter's layout is right-to-left, the flags for item text are rewritten before the
 * base style draws. Forced directions are dropped, and a QLabel's horizontal alignment is
 * re-resolved through TextDraw::visual. The direction Bidi::paragraph finds for the text is then
 * forced. Every other layout draws unchanged.
 */
#include "design/dress/DirectionStyle.h"

#include "core/Bidi.h"
#include "design/paint/TextDraw.h"

#include <QLabel>
#include <QPainter>

DirectionStyle::DirectionStyle(QStyle* base)
    : QProxyStyle(base)
{ }

void DirectionStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
    bool enabled, const QString& text, QPalette::ColorRole textRole) const
{
    const Qt::LayoutDirection layout = TextDraw::layoutOf(*painter);
    if (layout != Qt::RightToLeft) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    // The caller's forced direction is cleared so that only the one chosen below is set.
    int f = flags & ~(Qt::TextForceLeftToRight | Qt::TextForceRightToLeft);
    const QPaintDevice* device = painter->device();
    // The device is the label itself only when the label paints directly; text drawn into other
    // devices keeps its alignment.
    const auto* label = device && device->devType() == QInternal::Widget
        ? qobject_cast<const QLabel*>(static_cast<const QWidget*>(device))
        : nullptr;
    if (label) {
        // The label resolved its alignment against the direction it guessed from the text.
        f &= ~int(Qt::AlignHorizontal_Mask | Qt::AlignAbsolute);
        f |= int(TextDraw::visual(label->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute), layout));
    }
    f |= Bidi::paragraph(text, layout) == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    QProxyStyle::drawItemText(painter, rect, f, palette, enabled, text, textRole);
}
