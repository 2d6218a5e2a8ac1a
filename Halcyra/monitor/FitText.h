#pragma once

#include <QFont>
#include <QString>

class QPainter;
class QPointF;

// One line of text made to fit a width, as the monitor's cards set their readings: first
// drawn smaller, down to a least scale, then cut (at the end, or in the middle so that both
// ends of an address or a name stay readable). Never wrapped. Pure; GUI thread (fonts).
namespace FitText {

struct Fitted {
    QString text; // what is drawn: the whole text, or the cut one with its ellipsis
    double scale = 1; // of the font's size
    double width = 0; // drawn width, in points
};

// The natural width of `text` in `font`.
[[nodiscard]] double natural(const QString& text, const QFont& font);

// `text` fitted into `width` points: scale 1 when it fits, else the scale that makes it
// fit, but not below `minScale`; then cut at `elide` when even that is too wide. A width
// below 0 or not a number counts as 0.
[[nodiscard]] Fitted fit(const QString& text, const QFont& font, double width, double minScale = 1,
    Qt::TextElideMode elide = Qt::ElideRight);

// Draws a fitted text with its left end at x = `left` and its baseline at `baseline`
// (the baseline of the font at full size: a shrunk text keeps it).
void draw(QPainter& painter, const Fitted& fitted, const QFont& font, double left, double baseline);

} // namespace FitText
