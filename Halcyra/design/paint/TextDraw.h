#pragma once

#include <QRectF>
#include <QString>
#include <QTextOption>

class QPainter;

// Texts that paint functions draw themselves, laid out as a reader of the interface
// language expects: each in its paragraph direction (Bidi::paragraph), a leading or trailing
// alignment taken from the widget's layout, never from the text's first letter. GUI thread.
namespace TextDraw {

// The layout direction of what the painter paints on: its widget's, else the painter's own,
// else the application's.
[[nodiscard]] Qt::LayoutDirection layoutOf(const QPainter& painter);

// `alignment` with leading and trailing turned into left and right for `layout`.
[[nodiscard]] Qt::Alignment visual(Qt::Alignment alignment, Qt::LayoutDirection layout);

// One line (no wrapping) of `text` with `alignment` in the direction `layout` gives it.
[[nodiscard]] QTextOption option(const QString& text, Qt::Alignment alignment, Qt::LayoutDirection layout);

// Draws `text` on one line within `frame` in the painter's font and pen.
void draw(QPainter& painter, const QRectF& frame, Qt::Alignment alignment, const QString& text);

} // namespace TextDraw
