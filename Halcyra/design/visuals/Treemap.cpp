#include "design/visuals/Treemap.h"

#include "design/visuals/Entries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace Treemap {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

bool finite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// Lays one row of areas along the free rectangle's shorter side and returns what is left.
QRectF placeRow(std::span<const double> areas, const QRectF& free, std::vector<QRectF>& out)
{
    const double sum = std::accumulate(areas.begin(), areas.end(), 0.0);
    if (free.width() >= free.height()) {
        // A column at the left edge.
        const double thickness = sum / free.height();
        double y = free.top();
        for (const double a : areas) {
            const double h = a / std::max(thickness, 0.001);
            out.emplace_back(free.left(), y, thickness, h);
            y += h;
        }
        return QRectF(free.left() + thickness, free.top(), free.width() - thickness, free.height());
    }
    // A row along the top edge.
    const double thickness = sum / free.width();
    double x = free.left();
    for (const double a : areas) {
        const double w = a / std::max(thickness, 0.001);
        out.emplace_back(x, free.top(), w, thickness);
        x += w;
    }
    return QRectF(free.left(), free.top() + thickness, free.width(), free.height() - thickness);
}

} // namespace

double worst(std::span<const double> areas, double side)
{
    if (areas.empty())
        return infinity;
    const double s = std::accumulate(areas.begin(), areas.end(), 0.0);
    if (!(s > 0))
        return infinity;
    const auto [min, max] = std::minmax_element(areas.begin(), areas.end());
    if (!(*min > 0))
        return infinity;
    const double w2 = side * side;
    return std::max(w2 * *max / (s * s), (s * s) / (w2 * *min));
}

std::vector<TreeTile> layout(const QList<SizeEntry>& entries, const QRectF& rect)
{
    const QList<SizeEntry> kept = Entries::largest(entries, maxTiles);
    double total = 0;
    for (const SizeEntry& e : kept)
        total += double(e.size);
    if (!(total > 0) || !(rect.width() > 10) || !(rect.height() > 10))
        return {};
    const double scale = rect.width() * rect.height() / total;
    std::vector<double> areas;
    areas.reserve(size_t(kept.size()));
    for (const SizeEntry& e : kept)
        areas.push_back(double(e.size) * scale);

    std::vector<QRectF> rects;
    rects.reserve(areas.size());
    QRectF free = rect;
    size_t next = 0;
    while (next < areas.size() && free.width() > 1 && free.height() > 1) {
        const double side = std::min(free.width(), free.height());
        // The first pair always joins the row; each further one only while it does not
        // make the row's worst ratio worse.
        const size_t start = next;
        double best = infinity;
        while (next < areas.size()) {
            const double w = worst(std::span(areas).subspan(start, next - start + 1), side);
            if (next > start && (w > best || std::isnan(w)))
                break;
            best = w;
            ++next;
        }
        free = placeRow(std::span(areas).subspan(start, next - start), free, rects);
    }

    std::vector<TreeTile> tiles;
    tiles.reserve(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        // A tile that came out empty or not finite is dropped and leaves a gap in the ranks.
        if (finite(rects[i]) && rects[i].width() > 0 && rects[i].height() > 0)
            tiles.push_back({ kept[qsizetype(i)], rects[i], int(i) });
    }
    return tiles;
}

} // namespace Treemap
