// The nebula's clouds: six ellipses drawn into a buffer of a few pixels per blur deviation,
// blurred, masked, and scaled up to the device's pixels, band by band.
//
// At full size the clouds are a megabyte or more of pixels every frame. Scaled up in bands of
// a few dozen rows, each band is still in the cache when the painter lays it over the target;
// only the part the painter can change is made, and in each band only the columns the mask
// and the clouds leave anything in.

#include "design/visuals/Nebula.h"

#include "design/paint/Blur.h"
#include "design/paint/Painting.h"
#include "design/paint/Raster.h"
#include "design/paint/Sprites.h"
#include "design/theme/Geometry.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int bandRows = 32;

// The mask's factor at the centre of every pixel of the blurred buffer, made again only
// when its geometry changes.
const std::vector<double>& maskFactors(Nebula::Cache& cache, const QRectF& frame)
{
    const BlurLayer& clouds = cache.clouds;
    const QSize size = cache.clouds.image().size();
    if (cache.maskSize == size && cache.maskArea == clouds.covered() && cache.maskScale == clouds.scale()
        && cache.maskFrame == frame)
        return cache.mask;
    cache.maskSize = size;
    cache.maskArea = clouds.covered();
    cache.maskScale = clouds.scale();
    cache.maskFrame = frame;
    cache.mask.resize(size_t(size.width()) * size_t(size.height()));
    for (int y = 0; y < size.height(); ++y) {
        const double py = clouds.covered().top() + (y + 0.5) / clouds.scale() - frame.top();
        for (int x = 0; x < size.width(); ++x) {
            const double px = clouds.covered().left() + (x + 0.5) / clouds.scale() - frame.left();
            cache.mask[size_t(y) * size_t(size.width()) + size_t(x)] = Nebula::mask(QPointF(px, py), frame.size());
        }
    }
    return cache.mask;
}

// Multiplies every pixel of the blurred buffer by the mask at its centre.
void applyMask(QImage& image, const std::vector<double>& factors)
{
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double* m = factors.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            if (m[x] >= 1)
                continue;
            const QRgb c = row[x];
            const auto f = [k = m[x]](int v) { return int(v * k + 0.5); };
            row[x] = qRgba(f(qRed(c)), f(qGreen(c)), f(qBlue(c)), f(qAlpha(c)));
        }
    }
}

// The first and last column of a row that are not clear; first > last when all are.
std::pair<int, int> extent(const QImage& image, int y)
{
    const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
    int first = 0, last = image.width() - 1;
    while (first <= last && row[first] == 0)
        ++first;
    while (last >= first && row[last] == 0)
        --last;
    return { first, last };
}

// The columns of a scaling of `count` pixels from `start` over `extent` source pixels that
// can sample source columns lo … hi, with a column to spare either side.
std::pair<int, int> reach(int lo, int hi, double start, double extent, int count)
{
    const double per = count / extent;
    const int from = int(std::floor((lo - 0.5 - start) * per - 0.5)) - 1;
    const int to = int(std::ceil((hi + 1.5 - start) * per - 0.5)) + 1;
    return { std::max(0, from), std::min(count - 1, to) };
}

} // namespace

bool Nebula::drawClouds(QPainter& p, const QRectF& frame, double d, double t, Cache& cache, const Dots& dots)
{
    const QSizeF size = frame.size();
    const double scale = Sprites::deviceScale(p);
    BlurLayer& clouds = cache.clouds;
    clouds.renderPixels(frame, blurRadius(size), scale, [&](QImage& buffer, const QTransform& toBuffer) {
        for (int i = 0; i < int(blobs.size()); ++i) {
            const Cloud c = cloud(i, size, d, t);
            Raster::fillEllipse(buffer, toBuffer.map(frame.topLeft() + c.center), 1.5 * c.radius * toBuffer.m11(),
                c.radius * toBuffer.m22(), c.color.rgba64().premultiplied().toArgb32());
        }
    });
    QImage& blurred = clouds.image();
    applyMask(blurred, maskFactors(cache, frame));
    // Only the frame's part of the layer: the mask is clear outside it.
    const QRectF source((frame.left() - clouds.covered().left()) * clouds.scale(),
        (frame.top() - clouds.covered().top()) * clouds.scale(), frame.width() * clouds.scale(),
        frame.height() * clouds.scale());
    const QSize pixels((size * scale).toSize());
    if (pixels.isEmpty() || pixels.width() > 16384 || pixels.height() > 16384)
        return false;

    const QTransform device = p.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || std::abs(device.m11() - scale) > 1e-9) {
        // A painter that turns or stretches the drawing gets the whole of it to draw, as does
        // one that scales it beyond the pixel ratio it draws at (a widget rendered into an
        // image of another ratio).
        if (cache.scaled.size() != pixels)
            cache.scaled = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        Blur::upscale(blurred, source, cache.scaled);
        cache.scaled.setDevicePixelRatio(scale);
        p.drawImage(frame.topLeft(), cache.scaled);
        return false;
    }
    const QPointF corner = device.map(frame.topLeft());
    const QPoint origin(qRound(corner.x()), qRound(corner.y()));
    QRect area(QPoint(), pixels);
    if (const std::optional<QRect> visible = Painting::changeable(p))
        area &= visible->translated(-origin);
    if (area.isEmpty())
        return true;
    // The dots in the scaled image's pixels, with the sprite the painter would draw them with.
    const QImage& sprite = Sprites::discImage(QColor(Qt::white).rgb(), 2 * dotRadius * scale);
    thread_local std::vector<QRectF> dotRects;
    dotRects.clear();
    for (const Dot& dot : dots) {
        const QRectF r(dot.center - QPointF(dotRadius, dotRadius), QSizeF(2 * dotRadius, 2 * dotRadius));
        dotRects.push_back(device.mapRect(r).translated(-QPointF(origin)));
    }
    if (cache.scaled.width() < area.width() || cache.scaled.height() < bandRows)
        cache.scaled = QImage(QSize(pixels.width(), bandRows), QImage::Format_ARGB32_Premultiplied);

    cache.upscaler.prepare(blurred, source, pixels, area.left(), area.width());
    const bool antialiased = p.testRenderHint(QPainter::Antialiasing);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, scale != std::round(scale));
    const QTransform back = device.inverted();
    const double perRow = source.height() / pixels.height();
    for (int top = area.top(); top <= area.bottom(); top += bandRows) {
        const int rows = std::min(bandRows, area.bottom() + 1 - top);
        // The source rows this band mixes (with one to spare either side), and the columns
        // they leave anything in.
        const int first = std::max(0, int(std::floor(source.top() + (top + 0.5) * perRow - 0.5)) - 1);
        const int last
            = std::min(blurred.height() - 1, int(std::floor(source.top() + (top + rows - 0.5) * perRow - 0.5)) + 2);
        int lo = blurred.width(), hi = -1;
        for (int y = first; y <= last; ++y) {
            const auto [a, b] = extent(blurred, y);
            lo = std::min(lo, a);
            hi = std::max(hi, b);
        }
        QRect part;
        if (lo <= hi) {
            const auto [from, to] = reach(lo, hi, source.left(), source.width(), pixels.width());
            part = QRect(QPoint(from, top), QPoint(to, top + rows - 1));
        }
        const QRect rowsOfBand(0, top, pixels.width(), rows);
        for (const QRectF& r : dotRects) {
            if (r.intersects(rowsOfBand))
                part |= r.toAlignedRect() & rowsOfBand;
        }
        part &= area;
        if (part.isEmpty())
            continue;
        QImage band(cache.scaled.bits(), part.width(), part.height(), cache.scaled.bytesPerLine(),
            QImage::Format_ARGB32_Premultiplied);
        cache.upscaler.scale(part, band);
        for (size_t i = 0; i < dots.size(); ++i) {
            if (dotRects[i].intersects(part))
                Raster::drawScaled(band, sprite, dotRects[i].translated(-QPointF(part.topLeft())),
                    qRound(dots[i].color.alphaF() * 256), { antialiased, scale != 1 });
        }
        band.setDevicePixelRatio(scale);
        p.drawImage(back.map(QPointF(origin + part.topLeft())), band);
    }
    p.restore();
    return true;
}
