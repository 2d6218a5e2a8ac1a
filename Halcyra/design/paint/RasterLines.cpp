// Hairlines as the engine's cosmetic stroker draws them: coordinates in 26.6 fixed point,
// slopes in 16.16, one step per pixel along the major axis. Antialiased, each step lights
// the two pixels the line passes between, weighted by its distance to their centres, and
// the end steps by the share of the pixel the segment reaches. Aliased, each step lights
// the nearest pixel, and where segments meet a pixel already lit is skipped and a corner
// left open is filled.

#include "design/paint/Raster.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace Raster {

namespace {

int fixed(double v)
{
    return int(v * 64.0);
}

// num / den in 16.16.
int ratio(int num, int den)
{
    if (std::abs(num) <= 0x7fff)
        return num * 65536 / den;
    return int(qint64(num) * 65536 / den);
}

template <Layer layer> struct Surface {
    quint32* bits;
    qsizetype stride;
    int width, height;
    const Columns& paint;
    int opacity;

    [[gnu::always_inline]] void put(int x, int y, quint32 color, int coverage) const
    {
        if (y < 0 || y >= height)
            return;
        const auto c = quint32(coverage * opacity) >> 8;
        if (c != 0)
            blend<layer>(bits[y * stride + x], color, c);
    }

    [[gnu::always_inline]] void plot(int x, int y, int coverage) const
    {
        if (x >= 0 && x < width)
            put(x, y, paint.at(x), coverage);
    }

    // Two pixels of one column: the colour is fetched once.
    [[gnu::always_inline]] void plotColumn(int x, int y, int upper, int lower) const
    {
        if (x < 0 || x >= width)
            return;
        const quint32 color = paint.at(x);
        put(x, y, color, upper);
        put(x, y + 1, color, lower);
    }
};

// Cuts a segment to the target grown by a pixel or two, as the engine does before it
// steps along it; false when nothing is left. `cut` tells that the end was moved.
bool clip(double& x1, double& y1, double& x2, double& y2, int width, int height, bool& cut)
{
    const double lo = -1, right = width + 2, bottom = height + 2;
    cut = false;
    if (x1 >= lo && x1 <= right && x2 >= lo && x2 <= right && y1 >= lo && y1 <= bottom && y2 >= lo && y2 <= bottom)
        return true;
    auto along = [](double& a1, double& b1, double& a2, double& b2, double min, double max, bool& moved) {
        if (a1 < min) {
            if (a2 <= min)
                return false;
            b1 += (b2 - b1) / (a2 - a1) * (min - a1);
            a1 = min;
        } else if (a1 > max) {
            if (a2 >= max)
                return false;
            b1 += (b2 - b1) / (a2 - a1) * (max - a1);
            a1 = max;
        }
        if (a2 < min) {
            b2 += (b2 - b1) / (a2 - a1) * (min - a2);
            a2 = min;
            moved = true;
        } else if (a2 > max) {
            b2 += (b2 - b1) / (a2 - a1) * (max - a2);
            a2 = max;
            moved = true;
        }
        return true;
    };
    return along(x1, y1, x2, y2, lo, right, cut) && along(y1, x1, y2, x2, lo, bottom, cut);
}

// Antialiased: from `from` to `to` along the major axis (26.6), the minor coordinate
// starting at `minor` less half a pixel (16.16) and moving by `step` per pixel. `pair`
// lights the two pixels of a step: (major, minor pixel, coverage of the first, of the
// second).
template <typename Pair> [[gnu::always_inline]] inline void walk(int from, int to, int minor, int step, Pair pair)
{
    int i = from >> 6;
    const int last = to >> 6;
    auto at = [&](int weight) [[gnu::always_inline]] {
        const int a = (minor >> 8) & 0xFF;
        pair(i, minor >> 16, (255 - a) * weight >> 6, a * weight >> 6);
    };
    if (i == last) {
        at(to - from);
        return;
    }
    at(64 - (from & 63));
    for (minor += step, ++i; i < last; minor += step, ++i)
        at(64);
    if ((to & 63) != 0)
        at(to & 63);
}

template <typename Px> void segmentAA(const Px& px, QPointF a, QPointF b)
{
    double ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    bool cut = false;
    if (!clip(ax, ay, bx, by, px.width, px.height, cut))
        return;
    int x1 = fixed(ax), y1 = fixed(ay), x2 = fixed(bx), y2 = fixed(by);
    const int dx = x2 - x1, dy = y2 - y1;
    if (std::abs(dx) < std::abs(dy)) {
        const int step = ratio(dx, dy);
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int x = (x1 - 32) * 1024 - ((((y1 & 63) - 32) * step) >> 6);
        walk(y1, y2, x, step, [&](int row, int column, int left, int right) {
            px.plot(column, row, left);
            px.plot(column + 1, row, right);
        });
    } else if (dx != 0) {
        const int step = ratio(dy, dx);
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int y = (y1 - 32) * 1024 - ((((x1 & 63) - 32) * step) >> 6);
        walk(x1, x2, y, step,
            [&](int column, int row, int upper, int lower) { px.plotColumn(column, row, upper, lower); });
    }
}

// Aliased polylines keep the last pixel lit and the direction they went, to light every
// pixel once and leave no gap where the direction turns.
template <typename Px> class Aliased {
public:
    explicit Aliased(const Px& px)
        : m_px(px)
    { }

    // Draws one segment; false when it was too short to light a pixel.
    bool segment(QPointF a, QPointF b)
    {
        double ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
        bool drew = std::abs(bx - ax) + std::abs(by - ay) >= 1.0;
        bool cut = false;
        if (!clip(ax, ay, bx, by, m_px.width, m_px.height, cut)) {
            m_lastX = -1;
            return true;
        }
        if (cut)
            m_lastX = -1;
        const int x1 = fixed(ax), y1 = fixed(ay), x2 = fixed(bx), y2 = fixed(by);
        if (std::abs(x2 - x1) < std::abs(y2 - y1))
            return run(y1, x1, y2, x2, true) || drew;
        if (x1 == x2)
            return true;
        return run(x1, y1, x2, y2, false) || drew;
    }

private:
    enum Direction { left = 1, right = 2, up = 4, down = 8 };
    struct Point {
        int major, minor;
    };

    // One segment along its major axis: m = major, n = minor coordinates (26.6).
    bool run(int m1, int n1, int m2, int n2, bool steep)
    {
        const int turn = steep ? (up | down) : (left | right);
        int dir = steep ? down : right;
        const bool swapped = m1 > m2;
        if (swapped) {
            std::swap(m1, m2);
            std::swap(n1, n2);
            dir = steep ? up : left;
        }
        const int step = ratio(n2 - n1, m2 - m1);
        int n = n1 * 1024;
        // Where the line doubles back, its ends reach half a pixel further.
        if ((m_lastDir ^ turn) == dir) {
            if (swapped) {
                m2 += 32;
            } else {
                m1 -= 32;
                n -= step >> 1;
            }
        }
        int m = (m1 + 32) >> 6;
        int ms = (m2 + 32) >> 6;
        if (m == ms)
            return false;
        n += ((m * 64 + (step > 0 ? 32 : 0) - m1) * step) >> 6;
        Point first { m, n >> 16 };
        Point last { ms - 1, (n + (ms - m - 1) * step) >> 16 };
        if (swapped)
            std::swap(first, last);
        const bool axisAligned = std::abs(step) < (1 << 14);
        if (m_lastX >= 0) {
            const Point previous = steep ? Point { m_lastY, m_lastX } : Point { m_lastX, m_lastY };
            if (first.major == previous.major && first.minor == previous.minor) {
                if (swapped) {
                    --ms;
                } else {
                    ++m;
                    n += step;
                }
            } else if (m_lastDir != dir
                && ((axisAligned && m_lastAxisAligned && previous.major != first.major && previous.minor != first.minor)
                    || std::abs(previous.major - first.major) > 1 || std::abs(previous.minor - first.minor) > 1)) {
                if (swapped) {
                    ++ms;
                } else {
                    --m;
                    n -= step;
                }
            }
        }
        m_lastDir = dir;
        m_lastAxisAligned = axisAligned;
        do {
            if (steep)
                m_px.plot(n >> 16, m, 255);
            else
                m_px.plot(m, n >> 16, 255);
            n += step;
        } while (++m < ms);
        m_lastX = steep ? last.minor : last.major;
        m_lastY = steep ? last.major : last.minor;
        return true;
    }

    const Px& m_px;
    int m_lastX = INT_MIN;
    int m_lastY = INT_MIN;
    int m_lastDir = 0;
    bool m_lastAxisAligned = false;
};

bool finite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

namespace {

template <Layer layer>
void draw(QImage& target, const QPolygonF& line, const Columns& paint, int opacity, bool antialiased)
{
    const qsizetype n = line.size();
    const Surface<layer> px { reinterpret_cast<quint32*>(target.bits()), target.bytesPerLine() / 4, target.width(),
        target.height(), paint, std::min(opacity, 256) };
    if (antialiased) {
        for (qsizetype i = 1; i < n; ++i) {
            if (finite(line[i - 1]) && finite(line[i]))
                segmentAA(px, line[i - 1], line[i]);
        }
        return;
    }
    // A segment too short to light a pixel leaves its start for the next one, so a run of
    // tiny steps still draws a connected line.
    Aliased aliased(px);
    QPointF from = line[0];
    for (qsizetype i = 1; i < n; ++i) {
        if (!finite(from) || !finite(line[i])) {
            from = line[i];
            continue;
        }
        if (aliased.segment(from, line[i]) || i == 1 || i == n - 1)
            from = line[i];
    }
}

} // namespace

void hairline(QImage& target, const QPolygonF& line, const Columns& paint, int opacity, bool antialiased, Layer layer)
{
    if (line.size() < 2 || opacity <= 0 || target.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    if (layer == Layer::over)
        draw<Layer::over>(target, line, paint, opacity, antialiased);
    else
        draw<Layer::under>(target, line, paint, opacity, antialiased);
}

} // namespace Raster
