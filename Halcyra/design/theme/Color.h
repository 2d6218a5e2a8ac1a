#pragma once

#include <QColor>

namespace Color {

// An opaque sRGB colour written as 0xRRGGBB; bits 24 to 31 are ignored.
[[nodiscard]] QColor hex(quint32 rgb);

// `color` with its opacity multiplied by `opacity`. Opacities are clamped to 0…1 (the
// visuals compute some above 1 and mean "fully opaque"); one that is not a number gives a
// transparent colour.
[[nodiscard]] QColor withOpacity(const QColor& color, double opacity);

// The colour a fraction `t` of the way from `a` to `b`, opacity included, channel by channel.
[[nodiscard]] QColor mix(const QColor& a, const QColor& b, double t);

// White or black at an opacity.
[[nodiscard]] QColor white(double opacity);
[[nodiscard]] QColor black(double opacity);

} // namespace Color
