#include "design/Blur.h"

#include "design/Geometry.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <vector>

namespace Blur {

namespace {

// Box widths whose three passes approximate a Gaussian of deviation sigma.
std::array<int, 3> boxes(double sigma)
{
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

struct ShadowKey {
    int radius, sigma, dpr;
    QRgb color;
};

QString keyOf(const ShadowKey& k)
{
    return QStringLiteral("%1/%2/%3/%4").arg(k.radius).arg(k.sigma).arg(k.dpr).arg(k.color, 8, 16);
}

int misses = 0;

// A rounded square of side 2r + 1 (device pixels) with `pad` of room around it, blurred.
QImage shadowImage(int r, int pad, double sigma, const QColor& color)
{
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
    return std::isfinite(sigma) && sigma > 0 ? 3 * sigma : 0;
}

void gaussian(QImage& image, double sigma)
{
    if (!(sigma >= 0.5) || !std::isfinite(sigma) || image.isNull() ||
        image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const int w = image.width();
    const int h = image.height();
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

void roundedShadow(QPainter& painter, const QRectF& rect, double radius, double sigma, const QColor& color,
                   QPointF offset)
{
    if (!Geometry::drawable(rect) || color.alpha() == 0)
        return;
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double r = Geometry::clamp(radius, 0, std::min(rect.width(), rect.height()) / 2, 0);
    const int rPx = int(std::ceil(r * dpr));
    const double sigmaPx = Geometry::clamp(sigma, 0, 512, 0) * dpr;
    const int pad = int(std::ceil(spread(sigmaPx)));
    QColor opaque = color;
    opaque.setAlpha(255);
    const ShadowKey key {rPx, int(std::round(sigmaPx * 4)), int(std::round(dpr * 100)), opaque.rgba()};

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
