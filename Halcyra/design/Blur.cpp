/*
 * Blurs premultiplied ARGB images with three box passes that stand in for a Gaussian, scales
 * images up bilinearly in two separable passes, and paints rounded-rectangle shadows from a
 * blurred square. A shadow starts as one rounded square, drawn at the clamped corner radius in
 * device pixels and blurred with gaussian(). It is kept in a cache keyed by radius, quantised
 * deviation, scale and opaque colour, then stretched as nine slices over the target rectangle. The
 * colour's alpha is applied through painter opacity, so it never enters the key.
 */
#include "design/Blur.h"

#include "design/Geometry.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Blur {

namespace {

// Box widths whose three passes approximate a Gaussian of deviation sigma.
std::array<int, 3> boxes(double sigma)
{
    // Finds the width of equal boxes whose summed variance 3(w² − 1)/12 matches sigma², rounds it
    // down to the odd widths lower and lower + 2, and lets m say how many passes take the narrower
    // one. Example, sigma 2.5: ideal √26 ≈ 5.10, so lower is 5 and m = round(−69 / −24) = 3,
    // giving three boxes 5 wide. Sigma 1: ideal ≈ 2.24, so lower is 1, m = 2, and the boxes are 1,
    // 1 and 3.
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 4.0 * 3 * lower - 3.0 * 3) /
                                (-4.0 * lower - 4));
    std::array<int, 3> sizes {};
    for (int i = 0; i < 3; ++i)
        sizes[size_t(i)] = i < m ? lower : upper;
    return sizes;
}

// One box pass along a line of `count` pixels, read `in` apart from `src` and written `out`
// apart to `dst`.
void boxLine(const quint32* src, int inStride, quint32* dst, int outStride, int count, int half)
{
    // Keeps a running sum per channel over the window i − half to i + half. Each step writes the
    // average, adds the pixel entering on the right and drops the one leaving on the left, so a
    // pass costs the same whatever its width. Premultiplied channels average independently, and
    // the division truncates.
    const int width = 2 * half + 1;
    std::array<int, 4> sum {};
    auto add = [&](quint32 px, int sign) {
        sum[0] += sign * int(px & 0xFF);
        sum[1] += sign * int((px >> 8) & 0xFF);
        sum[2] += sign * int((px >> 16) & 0xFF);
        sum[3] += sign * int(px >> 24);
    };
    // Pixels beyond the edges count as transparent.
    for (int i = 0; i <= half && i < count; ++i)
        add(src[i * inStride], 1);
    for (int i = 0; i < count; ++i) {
        dst[i * outStride] = quint32(sum[0] / width) | quint32(sum[1] / width) << 8 | quint32(sum[2] / width) << 16 |
                          quint32(sum[3] / width) << 24;
        const int in = i + half + 1;
        const int out = i - half;
        if (in < count)
            add(src[in * inStride], 1);
        if (out >= 0)
            add(src[out * inStride], -1);
    }
}

// Two shadow images share a cache entry only when all four fields agree; the colour is written as
// eight hex digits.
struct ShadowKey {
    int radius, sigma, dpr;
    QRgb color;
};

QString keyOf(const ShadowKey& k)
{
    return QStringLiteral("%1/%2/%3/%4").arg(k.radius).arg(k.sigma).arg(k.dpr).arg(k.color, 8, 16);
}

int misses = 0;

// Bytes of two rows mixed with weights in 256ths; 16-bit products, so the loop runs on
// 16-bit vector lanes.
void lerpRun(const quint8* __restrict a, const quint8* __restrict b, quint16 w, quint8* __restrict out, size_t n)
{
    // The two weights add to 256, so the largest sum is 255·256 + 128 = 65408, which still fits in
    // 16 bits.
    const quint16 wa = quint16(256 - w);
    for (size_t i = 0; i < n; ++i)
        out[i] = quint8(quint16(a[i] * wa + b[i] * w + 128) >> 8);
}

// A rounded square of side 2r + 1 (device pixels) with `pad` of room around it, blurred.
QImage shadowImage(int r, int pad, double sigma, const QColor& color)
{
    // The side is 2r + 1, so that with corners of radius r exactly one middle row and column are
    // straight edge; roundedShadow stretches that one pixel along the rectangle's sides.
    const int side = 2 * r + 1 + 2 * pad;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(pad, pad, 2 * r + 1, 2 * r + 1), r, r);
    }
    gaussian(image, sigma);
    ++misses;
    return image;
}

} // namespace

double spread(double sigma)
{
    // Gives zero for any deviation that is not a positive finite number, so callers then pad by
    // nothing.
    return std::isfinite(sigma) && sigma > 0 ? 3 * sigma : 0;
}

void gaussian(QImage& image, double sigma)
{
    // A NaN sigma already fails the first test; other formats are left alone because the passes
    // read four premultiplied bytes per pixel.
    if (!(sigma >= 0.5) || !std::isfinite(sigma) || image.isNull() ||
        image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const int w = image.width();
    const int h = image.height();
    // Holds one horizontal pass packed w pixels per row, since the image's own rows may be padded.
    // The vertical pass reads it by column and writes back into the image, so each box blurs both
    // axes before the next one runs.
    std::vector<quint32> scratch(size_t(w) * size_t(h));
    auto* pixels = reinterpret_cast<quint32*>(image.bits());
    const int stride = int(image.bytesPerLine() / 4);
    for (int box : boxes(sigma)) {
        const int half = (box - 1) / 2;
        for (int y = 0; y < h; ++y)
            boxLine(pixels + y * stride, 1, scratch.data() + size_t(y) * size_t(w), 1, w, half);
        for (int x = 0; x < w; ++x)
            boxLine(scratch.data() + x, w, pixels + x, stride, h, half);
    }
}

void upscale(const QImage& image, const QRectF& source, QImage& target)
{
    const int sw = image.width(), sh = image.height();
    const int tw = target.width(), th = target.height();
    if (sw < 1 || sh < 1 || tw < 1 || th < 1 || image.format() != QImage::Format_ARGB32_Premultiplied ||
        target.format() != QImage::Format_ARGB32_Premultiplied || !(source.width() > 0) || !(source.height() > 0))
        return;
    // For each target column and row: the two source samples around its centre and the
    // weight of the second, in 256ths.
    struct Tap {
        int a, b;
        quint32 w;
    };
    // Maps each target pixel centre back into source coordinates and clamps it, so edges repeat
    // their last pixel. Example, a 4-pixel span into 16: i = 5 gives 0.875, so a = 0, b = 1,
    // weight 224; i = 0 gives −0.375, clamped to 0. The weight can round up to 256, giving b all
    // of it.
    auto taps = [](int count, double start, double extent, int limit) {
        std::vector<Tap> out(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const double s = std::clamp(start + (i + 0.5) * extent / count - 0.5, 0.0, double(limit - 1));
            const int a = int(s);
            out[size_t(i)] = {a, std::min(a + 1, limit - 1), quint32((s - a) * 256 + 0.5)};
        }
        return out;
    };
    const std::vector<Tap> cols = taps(tw, source.left(), source.width(), sw);
    const std::vector<Tap> rows = taps(th, source.top(), source.height(), sh);
    // Horizontal pass over every source row.
    std::vector<quint8> wide(size_t(sh) * size_t(tw) * 4);
    for (int y = 0; y < sh; ++y) {
        const auto* in = reinterpret_cast<const quint8*>(image.constScanLine(y));
        quint8* out = wide.data() + size_t(y) * size_t(tw) * 4;
        for (int x = 0; x < tw; ++x) {
            const Tap& t = cols[size_t(x)];
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = quint8((in[t.a * 4 + c] * (256 - t.w) + in[t.b * 4 + c] * t.w + 128) >> 8);
        }
    }
    // Vertical pass: one weight per target row, a straight run the compiler vectorises
    // (the rows never overlap the target).
    const size_t run = size_t(tw) * 4;
    for (int y = 0; y < th; ++y) {
        const Tap& t = rows[size_t(y)];
        lerpRun(wide.data() + size_t(t.a) * run, wide.data() + size_t(t.b) * run, quint16(t.w),
                reinterpret_cast<quint8*>(target.scanLine(y)), run);
    }
}

void roundedShadow(QPainter& painter, const QRectF& rect, double radius, double sigma, const QColor& color,
                   QPointF offset)
{
    if (!Geometry::drawable(rect) || color.alpha() == 0)
        return;
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double r = Geometry::clamp(radius, 0, std::min(rect.width(), rect.height()) / 2, 0);
    const int rPx = std::min(Geometry::pixels(r * dpr), 1024);
    const double sigmaPx = Geometry::clamp(sigma * dpr, 0, 256, 0);
    const int pad = Geometry::pixels(spread(sigmaPx));
    QColor opaque = color;
    opaque.setAlpha(255);
    // Sigma is kept to quarter pixels and the scale to hundredths, so nearby values reuse one
    // image. The colour is made opaque because its alpha is applied below as painter opacity.
    const ShadowKey key {rPx, int(std::round(sigmaPx * 4)), int(std::round(dpr * 100)), opaque.rgba()};

    // Holds up to 64 images and owns them: insert() takes the pointer, and the cache deletes what
    // it evicts.
    static QCache<QString, QImage> cache(64);
    QImage* image = cache.object(keyOf(key));
    if (!image) {
        image = new QImage(shadowImage(rPx, pad, sigmaPx, opaque));
        cache.insert(keyOf(key), image);
    }
    // Nine slices: corners as they are, edges and centre stretched. Source in device
    // pixels, target in points.
    const double m = (rPx + pad) / dpr; // margin in points
    const QRectF target = rect.adjusted(-pad / dpr, -pad / dpr, pad / dpr, pad / dpr).translated(offset);
    const double sm = rPx + pad;       // margin in source pixels
    const double side = image->width();
    const std::array<double, 4> tx = {target.left(), target.left() + m, target.right() - m, target.right()};
    const std::array<double, 4> ty = {target.top(), target.top() + m, target.bottom() - m, target.bottom()};
    const std::array<double, 4> sx = {0, sm, side - sm, side};
    painter.save();
    painter.setOpacity(painter.opacity() * color.alphaF());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (size_t i = 0; i < 3; ++i) {
        for (size_t j = 0; j < 3; ++j) {
            const QRectF t(QPointF(tx[i], ty[j]), QPointF(tx[i + 1], ty[j + 1]));
            const QRectF s(QPointF(sx[i], sx[j]), QPointF(sx[i + 1], sx[j + 1]));
            // A rectangle narrower or shorter than twice the margin gives middle slices of zero or
            // negative size; those are skipped and the corner slices overlap.
            if (t.width() > 0 && t.height() > 0 && s.width() > 0 && s.height() > 0)
                painter.drawImage(t, *image, s);
        }
    }
    painter.restore();
}

int shadowCacheMisses()
{
    return misses;
}

} // namespace Blur
