/*
 * Draws discs and radial glows by stretching a cached, tinted square image over the target, and
 * strokes thin polylines and ellipse outlines as side-by-side hairlines. `sprite` renders one
 * image per opaque colour, kind and power-of-two side chosen by `levelFor`. `draw` sizes that
 * request with `deviceScale` and carries the colour's alpha as painter opacity. `strands` decides
 * between one whole stroke and several hairlines. `polyline` spreads those hairlines along the
 * normals from `normals`, and `ellipse` spreads them over concentric radii.
 */
#include "design/paint/Sprites.h"

#include "design/theme/Color.h"
#include "design/theme/Geometry.h"

#include <QCache>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <vector>

namespace Sprites {

namespace {

enum class Kind { disc, glow };

// A white disc (or glow) `side` pixels across, tinted with an opaque colour.
const QImage& sprite(Kind kind, QRgb rgb, int side)
{
    static QCache<quint64, QImage> cache(128);
    // The kind is in bit 0, the side (4 to 256) in bits 1 to 9 and the 24-bit colour from bit 16
    // up, so no two fields overlap. Alpha is masked off because `draw` applies it as opacity. A
    // 32-pixel glow sets the low bits to 65.
    const quint64 key = (quint64(rgb & 0xFFFFFF) << 16) | (quint64(side) << 1) | quint64(kind == Kind::glow);
    if (QImage* hit = cache.object(key))
        return *hit;
    auto* image = new QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    image->fill(Qt::transparent);
    {
        QPainter p(image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QColor color = QColor::fromRgb(rgb);
        const QPointF c(side / 2.0, side / 2.0);
        if (kind == Kind::disc) {
            p.setBrush(color);
        } else {
            QRadialGradient g(c, side / 2.0);
            g.setColorAt(0, color);
            g.setColorAt(1, Color::withOpacity(color, 0));
            p.setBrush(g);
        }
        p.drawEllipse(c, side / 2.0, side / 2.0);
    }
    cache.insert(key, image);
    return *cache.object(key);
}

// Gives the smallest power of two from 4 up that is at least `pixels`, capped at 256: 10 gives 16,
// 3 gives 4, 1000 gives 256 and NaN gives 4. This limits each colour and kind to seven cached
// sides.
int levelFor(double pixels)
{
    int side = 4;
    while (side < pixels && side < 256)
        side *= 2;
    return side;
}

// A radius of 5 at pixel ratio 2 asks for 20 device pixels and gets the 32-pixel sprite, which
// SmoothPixmapTransform filters down. That hint stays set after the call.
void draw(QPainter& p, Kind kind, QPointF center, double radius, const QColor& color)
{
    const double alpha = color.alphaF();
    if (!(radius > 0) || !std::isfinite(radius) || !(alpha > 0) || !std::isfinite(center.x())
        || !std::isfinite(center.y()))
        return;
    const QImage& image = sprite(kind, color.rgb(), levelFor(2 * radius * deviceScale(p)));
    if (!p.testRenderHint(QPainter::SmoothPixmapTransform))
        p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double opacity = p.opacity();
    p.setOpacity(opacity * alpha);
    p.drawImage(QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius), image);
    p.setOpacity(opacity);
}

} // namespace

// Multiplies the pixel ratio by the square root of the world transform's absolute determinant,
// which is its linear scale: a 2× zoom on a ratio-2 device gives 4. A degenerate or non-finite
// transform counts as 1, and so does the ratio when there is no device.
double deviceScale(const QPainter& p)
{
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QTransform& t = p.worldTransform();
    const double m = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
    return dpr * (std::isfinite(m) && m > 0 ? m : 1.0);
}

double targetScale(const QPainter& p)
{
    const QTransform t = p.deviceTransform();
    const double m = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
    return std::isfinite(m) && m > 0 ? m : 1.0;
}

void disc(QPainter& p, QPointF center, double radius, const QColor& color)
{
    draw(p, Kind::disc, center, radius, color);
}

void glow(QPainter& p, QPointF center, double radius, const QColor& color)
{
    draw(p, Kind::glow, center, radius, color);
}

const QImage& discImage(QRgb color, double devicePixels)
{
    return sprite(Kind::disc, color, levelFor(devicePixels));
}

const QImage& glowImage(QRgb color, double devicePixels)
{
    return sprite(Kind::glow, color, levelFor(devicePixels));
}

// Hairlines side by side read as one line only while they are few; a line wider than two
// device pixels is stroked whole.
int strands(double deviceWidth)
{
    if (!(deviceWidth <= 2.0))
        return 0;
    // The epsilon keeps rounding noise from adding a strand: 1.5 gives 2, 1.0000005 gives 1, and
    // anything below 1 gives 1.
    return std::max(1, int(std::ceil(deviceWidth - 1e-6)));
}

// Takes the central difference of each point's neighbours, one-sided at the ends, and turns it a
// quarter turn: points (0,0) and (2,0) both get (0,1). Neighbours at the same place also give
// (0,1).
void normals(const QPolygonF& line, std::vector<QPointF>& out)
{
    const qsizetype n = line.size();
    out.resize(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF d = line[std::min(n - 1, i + 1)] - line[std::max<qsizetype>(0, i - 1)];
        const double len = std::hypot(d.x(), d.y());
        out[size_t(i)] = len > 0 ? QPointF(-d.y() / len, d.x() / len) : QPointF(0, 1);
    }
}

void polyline(QPainter& p, const QPolygonF& line, const QBrush& brush, double width)
{
    const qsizetype n = line.size();
    if (n < 2 || !(width > 0))
        return;
    const int count = strands(width * deviceScale(p));
    if (count == 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.drawPolyline(line);
        return;
    }
    const double strand = width / count;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(brush, strand, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    if (count == 1) {
        p.drawPolyline(line);
        return;
    }
    std::vector<QPointF> across;
    normals(line, across);
    QPolygonF offset(n);
    for (int s = 0; s < count; ++s) {
        // Centres the strands on the line: width 1.5 at ratio 1 makes two strands of 0.75 at
        // offsets −0.375 and +0.375.
        const double o = (s - (count - 1) / 2.0) * strand;
        for (qsizetype i = 0; i < n; ++i)
            offset[i] = line[i] + across[size_t(i)] * o;
        p.drawPolyline(offset);
    }
}

void ellipse(QPainter& p, QPointF center, double rx, double ry, const QBrush& brush, double width)
{
    if (!(width > 0) || !(rx > 0) || !(ry > 0))
        return;
    const int count = strands(width * deviceScale(p));
    p.setBrush(Qt::NoBrush);
    if (count == 0) {
        p.setPen(QPen(brush, width));
        p.drawEllipse(center, rx, ry);
        return;
    }
    const double strand = width / count;
    p.setPen(QPen(brush, strand));
    for (int s = 0; s < count; ++s) {
        const double o = (s - (count - 1) / 2.0) * strand;
        p.drawEllipse(center, rx + o, ry + o);
    }
}

} // namespace Sprites
