#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPolygonF>

#include <vector>

class QBrush;
class QPainter;

// Fast forms of the small shapes the animated visuals draw by the hundred each frame. The
// raster engine fills a tiny antialiased ellipse and strokes a line wider than one device
// pixel through its general path machinery, several times slower than it copies a small
// image or draws a hairline; these draw the same shapes through the fast paths.
namespace Sprites {

// A filled disc: a cached antialiased disc image of the colour at the nearest larger
// power-of-two size, drawn at the colour's opacity.
void disc(QPainter& painter, QPointF center, double radius, const QColor& color);

// A disc filled with a radial gradient from `color` at the centre to clear at the edge.
void glow(QPainter& painter, QPointF center, double radius, const QColor& color);

// The cached images `disc` and `glow` draw for an opaque colour and a size in device pixels
// (for drawing the same sprites without a painter).
[[nodiscard]] const QImage& discImage(QRgb color, double devicePixels);
[[nodiscard]] const QImage& glowImage(QRgb color, double devicePixels);

// A polyline stroked `width` points wide with flat ends: up to two device pixels wide it is
// drawn as side-by-side hairlines no wider than a device pixel, offset along the line's
// normals; wider, as one stroke.
void polyline(QPainter& painter, const QPolygonF& line, const QBrush& brush, double width);

// How many side-by-side hairlines `polyline` draws for a line `deviceWidth` device pixels
// wide; 0 when it strokes the line whole.
[[nodiscard]] int strands(double deviceWidth);

// The unit normals `polyline` offsets its strands along, one per point.
void normals(const QPolygonF& line, std::vector<QPointF>& out);

// An ellipse's outline `width` points wide, drawn as concentric hairlines.
void ellipse(QPainter& painter, QPointF center, double rx, double ry, const QBrush& brush, double width);

// How many device pixels one point covers for this painter.
[[nodiscard]] double deviceScale(const QPainter& painter);

// How many pixels of what is finally painted one point covers: unlike `deviceScale`, this
// also counts the pixel ratio of an image a widget is rendered into, which its painter
// reaches only through its device transform.
[[nodiscard]] double targetScale(const QPainter& painter);

} // namespace Sprites
