/*
 * Draws one-line text whose alignment follows the layout direction of the surface painted on and
 * whose paragraph direction comes from `Bidi::paragraph`. `layoutOf` finds the direction, `visual`
 * makes the alignment absolute for it, and `option` packs both into a non-wrapping QTextOption for
 * `drawText`.
 */
#include "design/paint/TextDraw.h"

#include "core/Bidi.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QWidget>

namespace TextDraw {

Qt::LayoutDirection layoutOf(const QPainter& painter)
{
    // A widget rendered into an image hands its painter no direction of its own.
    if (const QPaintDevice* device = painter.device(); device && device->devType() == QInternal::Widget)
        return static_cast<const QWidget*>(device)->layoutDirection();
    if (painter.layoutDirection() != Qt::LayoutDirectionAuto)
        return painter.layoutDirection();
    return QGuiApplication::layoutDirection();
}

// No horizontal flag means leading. In right-to-left, AlignLeft|AlignVCenter becomes
// AlignRight|AlignAbsolute|AlignVCenter, and AlignAbsolute stops Qt from flipping it back. Centred
// alignments pass through unchanged.
Qt::Alignment visual(Qt::Alignment alignment, Qt::LayoutDirection layout)
{
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (layout == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

QTextOption option(const QString& text, Qt::Alignment alignment, Qt::LayoutDirection layout)
{
    QTextOption option(visual(alignment, layout));
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Bidi::paragraph(text, layout));
    return option;
}

void draw(QPainter& painter, const QRectF& frame, Qt::Alignment alignment, const QString& text)
{
    painter.drawText(frame, text, option(text, alignment, layoutOf(painter)));
}

} // namespace TextDraw
