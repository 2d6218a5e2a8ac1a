#pragma once

#include <QRect>

#include <optional>

class QPainter;

// What a painter will let a drawing change.
namespace Painting {

// The device pixels the painter can change: those of its raster image, within the part of a
// window being repainted and the painter's own clip. Nothing when the painter does not paint
// on an image (a picture, a printer), and so anything might show.
[[nodiscard]] std::optional<QRect> changeable(const QPainter& painter);

// The part of `rect` (in the painter's coordinates, whole points) that lands on the raster
// image or pixmap the painter paints on, however little of it the repaint at hand changes: all
// that a buffer of a drawing for this painter can ever show. Nothing when the painter paints on
// something else, or turns or scales the drawing (then nothing bounds it).
[[nodiscard]] std::optional<QRect> onImage(const QPainter& painter, const QRect& rect);

} // namespace Painting
