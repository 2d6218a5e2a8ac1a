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

} // namespace Painting
