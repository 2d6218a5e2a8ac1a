#include "design/paint/Blur.h"

#include "design/theme/Geometry.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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
    const double m
        = std::round((12 * sigma * sigma - 3.0 * lower * lower - 4.0 * 3 * lower - 3.0 * 3) / (-4.0 * lower - 4));
    std::array<int, 3> sizes {};
    for (int i = 0; i < 3; ++i)
        sizes[size_t(i)] = i < m ? lower : upper;
    return sizes;
}

// Division of a box's sum by its width as a multiplication and a shift: for widths up to 256
// the quotient is exact for every sum of up to `width` bytes (255·width² < 2^24), and the
// product stays within 32 bits.
struct BoxDivider {
    quint32 factor;
    explicit BoxDivider(int width)
        : factor(quint32(((quint64(1) << 24) + quint64(width) - 1) / quint64(width)))
    { }
    [[nodiscard]] quint32 operator()(quint32 sum) const { return (sum * factor) >> 24; }
};

// Plain division, for the rare wider boxes.
struct WideDivider {
    quint32 width;
    explicit WideDivider(int w)
        : width(quint32(w))
    { }
    [[nodiscard]] quint32 operator()(quint32 sum) const { return sum / width; }
};

// One box pass along every row, from `src` to `dst` (both `stride` pixels per row). Pixels
// beyond the edges count as transparent.
template <typename Divide>
void boxRows(const quint32* src, quint32* dst, int stride, int w, int h, int half, Divide divide)
{
    for (int y = 0; y < h; ++y) {
        const quint32* in = src + size_t(y) * size_t(stride);
        quint32* out = dst + size_t(y) * size_t(stride);
        std::array<quint32, 4> sum {};
        auto add = [&](quint32 px) {
            for (int c = 0; c < 4; ++c)
                sum[size_t(c)] += (px >> (8 * c)) & 0xFF;
        };
        auto remove = [&](quint32 px) {
            for (int c = 0; c < 4; ++c)
                sum[size_t(c)] -= (px >> (8 * c)) & 0xFF;
        };
        for (int i = 0; i <= half && i < w; ++i)
            add(in[i]);
        for (int i = 0; i < w; ++i) {
            out[i] = divide(sum[0]) | divide(sum[1]) << 8 | divide(sum[2]) << 16 | divide(sum[3]) << 24;
            if (i + half + 1 < w)
                add(in[i + half + 1]);
            if (i - half >= 0)
                remove(in[i - half]);
        }
    }
}

// One box pass along every column, all columns at once: a running sum per column and
// channel, so the inner loops run along rows.
template <typename Divide>
void boxColumns(const quint32* src, quint32* dst, int stride, int w, int h, int half, Divide divide)
{
    const size_t channels = size_t(w) * 4;
    std::vector<quint32> sum(channels, 0);
    auto row = [&](int y) { return reinterpret_cast<const quint8*>(src + size_t(y) * size_t(stride)); };
    for (int y = 0; y <= half && y < h; ++y) {
        const quint8* in = row(y);
        for (size_t i = 0; i < channels; ++i)
            sum[i] += in[i];
    }
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<quint8*>(dst + size_t(y) * size_t(stride));
        for (size_t i = 0; i < channels; ++i)
            out[i] = quint8(divide(sum[i]));
        if (y + half + 1 < h) {
            const quint8* in = row(y + half + 1);
            for (size_t i = 0; i < channels; ++i)
                sum[i] += in[i];
        }
        if (y - half >= 0) {
            const quint8* in = row(y - half);
            for (size_t i = 0; i < channels; ++i)
                sum[i] -= in[i];
        }
    }
}

// The three box passes in each direction, alternating rows and columns; `scratch` holds
// the rows' results.
template <typename Divide> void boxPair(quint32* pixels, quint32* scratch, int stride, int w, int h, int box)
{
    const int half = (box - 1) / 2;
    boxRows(pixels, scratch, stride, w, h, half, Divide(box));
    boxColumns(scratch, pixels, stride, w, h, half, Divide(box));
}

// Small boxes (the blurs drawn every frame) sum each window afresh, channel by channel in
// 16-bit lanes, and divide with a 16-bit multiply-high: straight runs over a row's bytes,
// which the compiler turns into vector code, where the running sums above walk one pixel
// after another. The quotients are the same.
constexpr int smallBox = 15;

// The factor f with floor(s / box) = (s·f) >> 16 for every sum s of `box` bytes: for the
// small boxes it exists, and the division is a single 16-bit multiply-high.
quint16 findSmallFactor(int box)
{
    const quint32 factor = quint32(((quint64(1) << 16) + quint64(box) - 1) / quint64(box));
    if (factor > 0xFFFF)
        return 0;
    for (quint32 sum = 0; sum <= 255u * quint32(box); ++sum) {
        if (((sum * factor) >> 16) != sum / quint32(box))
            return 0;
    }
    return quint16(factor);
}

// 0 when there is none.
quint16 smallFactor(int box)
{
    static const std::array<quint16, smallBox + 1> table = [] {
        std::array<quint16, smallBox + 1> t {};
        for (int b = 1; b <= smallBox; b += 2)
            t[size_t(b)] = findSmallFactor(b);
        return t;
    }();
    return box >= 1 && box <= smallBox ? table[size_t(box)] : 0;
}

void divideRow(const quint16* __restrict sums, quint8* __restrict out, size_t n, quint16 factor)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = quint8((quint32(sums[i]) * factor) >> 16);
}

void addRow(const quint8* __restrict in, quint16* __restrict sums, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        sums[i] = quint16(sums[i] + in[i]);
}

void smallPair(quint32* pixels, quint32* scratch, int stride, int w, int h, int box)
{
    const int half = (box - 1) / 2;
    const quint16 d = smallFactor(box);
    const size_t n = size_t(w) * 4;
    thread_local std::vector<quint8> padded;
    thread_local std::vector<quint16> sums;
    padded.assign((size_t(w) + 2 * size_t(half)) * 4, 0);
    sums.resize(n);
    auto line = [stride](quint32* base, int y) { return base + size_t(y) * size_t(stride); };
    // Along rows: each row laid between transparent margins, then the window's shifted copies added.
    for (int y = 0; y < h; ++y) {
        std::memcpy(padded.data() + size_t(half) * 4, line(pixels, y), n);
        std::fill(sums.begin(), sums.end(), quint16(0));
        for (int k = 0; k < box; ++k)
            addRow(padded.data() + size_t(k) * 4, sums.data(), n);
        divideRow(sums.data(), reinterpret_cast<quint8*>(line(scratch, y)), n, d);
    }
    // Along columns: the window's rows added.
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), quint16(0));
        for (int k = std::max(0, y - half); k <= std::min(h - 1, y + half); ++k)
            addRow(reinterpret_cast<const quint8*>(line(scratch, k)), sums.data(), n);
        divideRow(sums.data(), reinterpret_cast<quint8*>(line(pixels, y)), n, d);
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
    if (!(sigma >= 0.5) || !std::isfinite(sigma) || image.isNull()
        || image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const int w = image.width();
    const int h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    thread_local std::vector<quint32> scratch;
    scratch.resize(size_t(stride) * size_t(h));
    auto* pixels = reinterpret_cast<quint32*>(image.bits());
    for (int box : boxes(sigma)) {
        if (smallFactor(box) != 0)
            smallPair(pixels, scratch.data(), stride, w, h, box);
        else if (box <= 256)
            boxPair<BoxDivider>(pixels, scratch.data(), stride, w, h, box);
        else
            boxPair<WideDivider>(pixels, scratch.data(), stride, w, h, box);
    }
}

namespace {

using Tap = Upscaler::Tap;
using Taps = Upscaler::Taps;

// The taps of the last call are kept with their parameters: a layer drawn every frame asks
// for the same ones again.
void taps(Taps& cached, int count, double start, double extent, int limit)
{
    if (cached.count == count && cached.limit == limit && cached.start == start && cached.extent == extent)
        return;
    cached.count = count;
    cached.limit = limit;
    cached.start = start;
    cached.extent = extent;
    std::vector<Tap>& out = cached.taps;
    out.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double s = std::clamp(start + (i + 0.5) * extent / count - 0.5, 0.0, double(limit - 1));
        const int a = int(s);
        out[size_t(i)] = { a, std::min(a + 1, limit - 1), quint32((s - a) * 256 + 0.5) };
    }
}

template <typename T> void grow(std::vector<T>& buffer, size_t size)
{
    if (buffer.size() < size)
        buffer.resize(size);
}

void transpose(const quint32* src, size_t srcStride, quint32* __restrict dst, size_t dstStride, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const quint32* in = src + size_t(y) * srcStride;
        for (int x = 0; x < width; ++x)
            dst[size_t(x) * dstStride + size_t(y)] = in[x];
    }
}

// Every channel is mixed as (a·(256 − w) + b·w + 128) / 256 = (256·a + 128 + (b − a)·w) / 256.
// The numerator stays within 0…65408, so it can be formed in 16-bit lanes with wrapping
// arithmetic (the lanes of a 32-bit word, or 16-bit vector lanes) and still be exact.

// Two neighbouring rows prepared for mixing: 256·a + 128 and b − a per channel.
void prepareRows(const quint8* __restrict a, const quint8* __restrict b, quint16* __restrict base,
    quint16* __restrict step, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        base[i] = quint16((a[i] << 8) + 128);
        step[i] = quint16(b[i] - a[i]);
    }
}

// One row mixed from a prepared pair: a straight run the compiler turns into 16-bit vector
// lanes, twice as many of them where the processor has 256-bit vectors.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
[[gnu::target_clones("avx2", "default")]]
#endif
void mixRow(const quint16* __restrict base, const quint16* __restrict step, quint16 w, quint8* __restrict out,
            size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = quint8(quint16(base[i] + quint16(step[i] * w)) >> 8);
}

// Prepares every pair of neighbouring rows of `rows` rows of `width` pixels (the last row
// pairs with itself: its step is zero).
void preparePairs(const quint32* pixels, int rows, int width, std::vector<quint16>& base, std::vector<quint16>& step)
{
    const size_t run = size_t(width) * 4;
    grow(base, size_t(rows) * run);
    grow(step, size_t(rows) * run);
    const auto* bytes = reinterpret_cast<const quint8*>(pixels);
    for (int y = 0; y < rows; ++y) {
        const size_t at = size_t(y) * run;
        prepareRows(
            bytes + at, bytes + size_t(std::min(y + 1, rows - 1)) * run, base.data() + at, step.data() + at, run);
    }
}

// Rows of `width` pixels mixed from `rows` source rows by `taps`, into `out`.
void mixRows(const quint32* pixels, int rows, int width, const std::vector<Tap>& taps, std::vector<quint32>& out,
    std::vector<quint16>& base, std::vector<quint16>& step)
{
    preparePairs(pixels, rows, width, base, step);
    const size_t run = size_t(width) * 4;
    grow(out, taps.size() * size_t(width));
    for (size_t i = 0; i < taps.size(); ++i) {
        const size_t at = size_t(taps[i].a) * run;
        mixRow(base.data() + at, step.data() + at, quint16(taps[i].w),
            reinterpret_cast<quint8*>(out.data() + i * size_t(width)), run);
    }
}

} // namespace

void Upscaler::prepare(const QImage& image, const QRectF& source, QSize size, int firstColumn, int columns)
{
    m_ready = false;
    const int sw = image.width(), sh = image.height();
    if (sw < 1 || sh < 1 || size.isEmpty() || firstColumn < 0 || columns < 1 || firstColumn + columns > size.width()
        || image.format() != QImage::Format_ARGB32_Premultiplied || !(source.width() > 0) || !(source.height() > 0))
        return;
    taps(m_columnTaps, size.width(), source.left(), source.width(), sw);
    taps(m_rowTaps, size.height(), source.top(), source.height(), sh);
    // Only the source rows the target reaches are used.
    m_first = m_rowTaps.taps.front().a;
    const int count = m_rowTaps.taps.back().b - m_first + 1;
    m_firstColumn = firstColumn;
    m_columns = columns;
    m_size = size;

    // Along x, on the block of those rows turned on its side, so that each target column is
    // a straight run mixed from two source columns, like the rows below.
    grow(m_block, size_t(sw) * size_t(count));
    for (int y = 0; y < count; ++y)
        transpose(reinterpret_cast<const quint32*>(image.constScanLine(m_first + y)), 0, m_block.data() + y,
            size_t(count), sw, 1);
    m_span.assign(m_columnTaps.taps.begin() + firstColumn, m_columnTaps.taps.begin() + firstColumn + columns);
    mixRows(m_block.data(), sw, count, m_span, m_tall, m_base, m_step);
    grow(m_wide, size_t(count) * size_t(columns));
    transpose(m_tall.data(), size_t(count), m_wide.data(), size_t(columns), count, columns);
    // Along y, from every pair of neighbouring rows.
    preparePairs(m_wide.data(), count, columns, m_base, m_step);
    m_ready = true;
}

void Upscaler::scale(const QRect& part, QImage& target) const
{
    if (!m_ready || part.isEmpty() || part.left() < m_firstColumn || part.right() >= m_firstColumn + m_columns
        || part.top() < 0 || part.bottom() >= m_size.height() || target.size() != part.size()
        || target.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const size_t run = size_t(m_columns) * 4;
    const size_t skip = size_t(part.left() - m_firstColumn) * 4;
    auto* out = target.bits();
    const qsizetype stride = target.bytesPerLine();
    for (int y = 0; y < part.height(); ++y) {
        const Tap& t = m_rowTaps.taps[size_t(part.top() + y)];
        const size_t at = size_t(t.a - m_first) * run + skip;
        mixRow(m_base.data() + at, m_step.data() + at, quint16(t.w), out + y * stride, size_t(part.width()) * 4);
    }
}

void upscale(const QImage& image, const QRectF& source, QImage& target)
{
    // Kept between calls: fresh buffers of these sizes cost page faults on every frame, and
    // a layer drawn every frame asks for the same taps again.
    thread_local Upscaler upscaler;
    upscaler.prepare(image, source, target.size(), 0, target.width());
    upscaler.scale(target.rect(), target);
}

void roundedShadow(QPainter& painter, const QRectF& rect, double radius, double sigma, const QColor& color,
    QPointF offset, const QRectF& hidden)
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
    const ShadowKey key { rPx, int(std::round(sigmaPx * 4)), int(std::round(dpr * 100)), opaque.rgba() };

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
    const double sm = rPx + pad; // margin in source pixels
    const double side = image->width();
    const std::array<double, 4> tx = { target.left(), target.left() + m, target.right() - m, target.right() };
    const std::array<double, 4> ty = { target.top(), target.top() + m, target.bottom() - m, target.bottom() };
    const std::array<double, 4> sx = { 0, sm, side - sm, side };
    // A repaint of a few pixels draws only the slices that reach them.
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
    painter.save();
    painter.setOpacity(painter.opacity() * color.alphaF());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (size_t i = 0; i < 3; ++i) {
        for (size_t j = 0; j < 3; ++j) {
            const QRectF t(QPointF(tx[i], ty[j]), QPointF(tx[i + 1], ty[j + 1]));
            const QRectF s(QPointF(sx[i], sx[j]), QPointF(sx[i + 1], sx[j + 1]));
            if ((!clip.isNull() && !clip.intersects(t)) || (hidden.isValid() && hidden.contains(t)))
                continue;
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
