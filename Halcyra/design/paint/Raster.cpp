#include "design/paint/Raster.h"

#include "design/paint/Rows.h"

#include <QGradient>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Raster {

namespace {

quint32* row(QImage& image, int y)
{
    return reinterpret_cast<quint32*>(image.scanLine(y));
}

bool usable(const QImage& image)
{
    return !image.isNull() && image.format() == QImage::Format_ARGB32_Premultiplied;
}

// Pixels [first, last) of a coordinate range [a, b) clipped to 0 … limit.
std::pair<int, int> pixelsOf(double a, double b, int limit)
{
    const double lo = std::clamp(std::floor(a), 0.0, double(limit));
    const double hi = std::clamp(std::ceil(b), 0.0, double(limit));
    return { int(lo), int(hi) };
}

// The share (0…1) of pixel `i` that the range [a, b) covers.
double overlap(int i, double a, double b)
{
    return std::max(0.0, std::min(b, i + 1.0) - std::max(a, double(i)));
}

// An edge of a polygon being filled: where it crosses the current row (x + ½, in 16.16),
// by how much that moves per row, the rows it crosses and its direction.
struct Edge {
    qint64 x, step;
    int top, bottom, winding;
};

// A texel coordinate of a stretched image in 16.16, less half a texel, as the engine's
// bilinear fetch computes it for the centre of device pixel `i`.
int texel(int i, double start, double scale)
{
    return int(((i + 0.5 - start) * scale) * 65536.0) - 32768;
}

// The two texels around a 16.16 coordinate, held inside the image, and the weight of the
// second.
struct Taps {
    int a, b;
    quint32 w;
};

Taps taps(int fixedCoordinate, int size)
{
    int a = fixedCoordinate >> 16;
    int b = a + 1;
    if (a < 0)
        a = b = 0;
    else if (a >= size - 1)
        a = b = size - 1;
    return { a, b, quint32((fixedCoordinate & 0xFFFF) >> 8) };
}

// An image drawn at its own size: the engine copies it to the nearest whole pixels, and,
// when its painter scales, keeps the share of the edge pixels the exact rectangle covers.
void drawUnstretched(QImage& target, const QImage& image, const QRectF& rect, int opacity, bool scaled)
{
    const QPoint at(qRound(rect.left()), qRound(rect.top()));
    if (!scaled) {
        drawImage(target, image, at, opacity);
        return;
    }
    const auto [x0, x1] = pixelsOf(at.x(), at.x() + image.width(), target.width());
    const auto [y0, y1] = pixelsOf(at.y(), at.y() + image.height(), target.height());
    for (int y = y0; y < y1; ++y) {
        const auto* src = reinterpret_cast<const quint32*>(image.constScanLine(y - at.y())) - at.x();
        quint32* line = row(target, y);
        const double h = overlap(y, rect.top(), rect.bottom());
        for (int x = x0; x < x1; ++x) {
            const auto coverage = quint32(h * overlap(x, rect.left(), rect.right()) * 255 + 0.5);
            blend(line[x], src[x], (coverage * quint32(std::min(opacity, 256))) >> 8);
        }
    }
}

} // namespace

Columns::Columns(quint32 solid)
    : m_solid(solid)
{ }

const quint32* Columns::run(int x, int n, std::vector<quint32>& scratch) const
{
    if (!m_colors.empty() && x >= 0 && x + n <= int(m_colors.size()))
        return m_colors.data() + x;
    scratch.resize(size_t(std::max(0, n)));
    for (int i = 0; i < n; ++i)
        scratch[size_t(i)] = at(x + i);
    return scratch.data();
}

Columns::Columns(const QGradient& gradient, const QTransform& toDevice, int width)
{
    if (width <= 0 || width > 16384)
        return;
    // The engine itself paints the strip, one pixel at a time as its hairlines do: over a
    // longer run it steps the gradient in fixed point from the run's start, which drifts.
    // Odd and even columns are drawn apart, so no two pixels of a call make a run.
    QImage strip(width, 1, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    {
        QPainter p(&strip);
        p.setTransform(toDevice);
        p.setPen(QPen(QBrush(gradient), 0));
        const QTransform back = toDevice.inverted();
        for (int parity = 0; parity < 2; ++parity) {
            QPolygonF points;
            points.reserve(width / 2 + 1);
            for (int x = parity; x < width; x += 2)
                points << back.map(QPointF(x, 0));
            p.drawPoints(points);
        }
    }
    const auto* px = reinterpret_cast<const quint32*>(strip.constScanLine(0));
    m_colors.assign(px, px + width);
}

void fillPolygon(QImage& target, const QPolygonF& polygon, const Columns& paint, Layer layer)
{
    const qsizetype n = polygon.size();
    if (!usable(target) || n < 3)
        return;
    const int height = target.height();
    const qint64 right = qint64(target.width()) * 65536;
    // The outline's points in 26.6, then its edges: each crosses the rows whose centres lie
    // below its top and not below its bottom, at x + ½ in 16.16, stepped row by row.
    thread_local std::vector<Edge> edges;
    thread_local std::vector<Edge*> active;
    edges.clear();
    active.clear();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF p = polygon[i], q = polygon[(i + 1) % n];
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(q.x()) || !std::isfinite(q.y())
            || std::abs(p.x()) > 1e6 || std::abs(p.y()) > 1e6 || std::abs(q.x()) > 1e6 || std::abs(q.y()) > 1e6)
            return;
        qint64 ax = qRound(p.x() * 64), ay = qRound(p.y() * 64), bx = qRound(q.x() * 64), by = qRound(q.y() * 64);
        int winding = 1;
        if (ay > by) {
            std::swap(ax, bx);
            std::swap(ay, by);
            winding = -1;
        }
        const int top = std::max(0, int((ay + 32) >> 6));
        const int bottom = std::min(height - 1, int((by - 32) >> 6));
        if (top > bottom)
            continue;
        const qint64 start = 32768 + ax * 1024;
        if (bx == ax) {
            edges.push_back({ start, 0, top, bottom, winding });
            continue;
        }
        const auto step = qint64(double(bx - ax) / double(by - ay) * 65536.0);
        edges.push_back(
            { start + ((step * (qint64(top) * 65536 + 32768 - ay * 1024)) >> 16), step, top, bottom, winding });
    }
    if (edges.empty())
        return;
    thread_local std::vector<quint32> scratchColors;
    thread_local std::vector<quint8> opaque;
    opaque.assign(size_t(target.width()), 255);
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });
    size_t next = 0;
    for (int y = edges.front().top; y < height && (next < edges.size() || !active.empty()); ++y) {
        for (; next < edges.size() && edges[next].top == y; ++next)
            active.push_back(&edges[next]);
        std::sort(active.begin(), active.end(), [](const Edge* a, const Edge* b) { return a->x < b->x; });
        quint32* line = row(target, y);
        int winding = 0;
        qint64 from = 0;
        for (Edge* e : active) {
            const qint64 x = std::clamp<qint64>(e->x, 0, right);
            const int a = int(from >> 16), b = int(x >> 16);
            if (winding != 0 && b > a) {
                const quint32* colors = paint.run(a, b - a, scratchColors);
                if (layer == Layer::over)
                    Rows::blend(line + a, colors, opaque.data(), b - a);
                else
                    Rows::blend<Layer::under>(line + a, colors, opaque.data(), b - a);
            }
            from = x;
            winding += e->winding;
            e->x += e->step;
        }
        active.erase(
            std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->bottom == y; }), active.end());
    }
}

void fillRect(QImage& target, const QRectF& rect, quint32 color)
{
    if (!usable(target) || !(rect.width() > 0) || !(rect.height() > 0))
        return;
    const auto [x0, x1] = pixelsOf(rect.left(), rect.right(), target.width());
    const auto [y0, y1] = pixelsOf(rect.top(), rect.bottom(), target.height());
    for (int y = y0; y < y1; ++y) {
        quint32* line = row(target, y);
        const double h = overlap(y, rect.top(), rect.bottom());
        for (int x = x0; x < x1; ++x)
            blend(line[x], color, quint32(h * overlap(x, rect.left(), rect.right()) * 255 + 0.5));
    }
}

void fillEllipse(QImage& target, QPointF center, double rx, double ry, quint32 color)
{
    if (!usable(target) || !(rx > 0) || !(ry > 0))
        return;
    constexpr int rows = 16; // sub-rows per pixel row; across each, the cover is exact
    const auto [x0, x1] = pixelsOf(center.x() - rx, center.x() + rx, target.width());
    const auto [y0, y1] = pixelsOf(center.y() - ry, center.y() + ry, target.height());
    // Per pixel row: the partly covered end pixels of each sub-row added where they fall, the
    // whole pixels between them as steps summed along the row.
    thread_local std::vector<double> cover, steps;
    const size_t n = size_t(std::max(0, x1 - x0));
    for (int y = y0; y < y1; ++y) {
        cover.assign(n, 0.0);
        steps.assign(n + 1, 0.0);
        auto add = [&](int x, double share) {
            if (x >= x0 && x < x1)
                cover[size_t(x - x0)] += share;
        };
        for (int k = 0; k < rows; ++k) {
            const double dy = (y + (k + 0.5) / rows - center.y()) / ry;
            if (dy <= -1 || dy >= 1)
                continue;
            const double half = rx * std::sqrt(1 - dy * dy);
            const double a = center.x() - half, b = center.x() + half;
            const int left = int(std::floor(a)), right = int(std::floor(b));
            if (left == right) {
                add(left, b - a);
                continue;
            }
            add(left, left + 1 - a);
            add(right, b - right);
            const int from = std::clamp(left + 1, x0, x1), to = std::clamp(right, x0, x1);
            if (from < to) {
                steps[size_t(from - x0)] += 1;
                steps[size_t(to - x0)] -= 1;
            }
        }
        quint32* line = row(target, y);
        double whole = 0;
        for (int x = x0; x < x1; ++x) {
            whole += steps[size_t(x - x0)];
            const double c = (whole + cover[size_t(x - x0)]) / rows;
            blend(line[x], color, quint32(std::min(1.0, c) * 255 + 0.5));
        }
    }
}

void drawScaled(QImage& target, const QImage& image, const QRectF& rect, int opacity, Painter painter)
{
    if (!usable(target) || !usable(image) || !(rect.width() > 0) || !(rect.height() > 0) || opacity <= 0)
        return;
    const int iw = image.width(), ih = image.height();
    if (rect.width() == iw && rect.height() == ih) {
        drawUnstretched(target, image, rect, opacity, painter.scaled && painter.antialiased);
        return;
    }
    const double sx = iw / rect.width(), sy = ih / rect.height();
    const bool smooth = painter.antialiased;
    // The share of pixel i that [a, b) covers, or whether it holds the pixel's centre.
    const auto share = [smooth](int i, double a, double b) {
        return smooth ? overlap(i, a, b) : (i >= qRound(a) && i < qRound(b) ? 1.0 : 0.0);
    };
    const auto [x0, x1] = pixelsOf(rect.left(), rect.right(), target.width());
    const auto [y0, y1] = pixelsOf(rect.top(), rect.bottom(), target.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    // Every row samples the same texel columns, with the same cover. Each row first mixes
    // the two texel rows it lies between, then each pair of pixels their two columns and
    // lays them over the target.
    const int n = x1 - x0;
    const auto opacity256 = quint32(std::min(opacity, 256));
    thread_local std::vector<int> first, second;
    thread_local std::vector<double> cover;
    thread_local std::vector<quint32> between;
    thread_local std::vector<quint8> weights, fullAlpha, rowAlpha;
    cover.resize(size_t(n));
    first.resize(size_t(n));
    second.resize(size_t(n));
    weights.resize(size_t(n));
    fullAlpha.resize(size_t(n));
    rowAlpha.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const Taps t = taps(texel(x0 + i, rect.left(), sx), iw);
        first[size_t(i)] = t.a;
        second[size_t(i)] = t.b;
        weights[size_t(i)] = quint8(t.w);
        cover[size_t(i)] = share(x0 + i, rect.left(), rect.right());
        fullAlpha[size_t(i)] = quint8((quint32(cover[size_t(i)] * 255 + 0.5) * opacity256) >> 8);
    }
    between.resize(size_t(iw));
    for (int y = y0; y < y1; ++y) {
        const Taps ty = taps(texel(y, rect.top(), sy), ih);
        Rows::mix(between.data(), reinterpret_cast<const quint32*>(image.constScanLine(ty.a)),
            reinterpret_cast<const quint32*>(image.constScanLine(ty.b)), ty.w, iw);
        const double h = share(y, rect.top(), rect.bottom());
        if (h <= 0)
            continue;
        const quint8* alpha = fullAlpha.data();
        if (h < 1) {
            for (int i = 0; i < n; ++i)
                rowAlpha[size_t(i)] = quint8((quint32(h * cover[size_t(i)] * 255 + 0.5) * opacity256) >> 8);
            alpha = rowAlpha.data();
        }
        Rows::blendMixed(row(target, y) + x0, between.data(), first.data(), second.data(), weights.data(), alpha, n);
    }
}

void drawImage(QImage& target, const QImage& image, QPoint at, int opacity)
{
    if (!usable(target) || !usable(image) || opacity <= 0)
        return;
    const quint32 alpha = quint32(std::min(opacity, 256) * 255) >> 8;
    const int x0 = std::max(0, at.x()), x1 = std::min(target.width(), at.x() + image.width());
    const int y0 = std::max(0, at.y()), y1 = std::min(target.height(), at.y() + image.height());
    for (int y = y0; y < y1; ++y) {
        const auto* src = reinterpret_cast<const quint32*>(image.constScanLine(y - at.y())) - at.x();
        quint32* dst = row(target, y);
        for (int x = x0; x < x1; ++x)
            blend(dst[x], src[x], alpha);
    }
}

} // namespace Raster
