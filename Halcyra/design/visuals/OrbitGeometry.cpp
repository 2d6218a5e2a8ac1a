/*
 * Turns a folder's children into an orbit map. bodies ranks them once and fixes each one's orbit,
 * size and starting angle. layout places them for a view size and time. drawingOrder sorts them by
 * depth. hit and click walk that order from the front to find the planet or sun under a point.
 * shortName trims labels by graphemes.
 */
#include "design/visuals/OrbitGeometry.h"

#include "design/visuals/Entries.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace OrbitGeometry {

namespace {

constexpr double pi = std::numbers::pi;

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

std::vector<OrbitBody> bodies(const QList<SizeEntry>& entries)
{
    const QList<SizeEntry> kept = Entries::largest(entries, maxPlanets);
    std::vector<OrbitBody> out;
    // largest already drops sizes of 0 or less, so this only catches an empty result; it keeps max
    // positive for the division below.
    if (kept.isEmpty() || kept.first().size <= 0)
        return out;
    const double max = double(kept.first().size);
    out.reserve(size_t(kept.size()));
    for (int j = 0; j < int(kept.size()); ++j) {
        const int orbit = j < 3 ? 0 : (j < 7 ? 1 : 2);
        // Ranks 0–2 go to orbit 0, 3–6 to orbit 1 and 7–11 to orbit 2. slot is the rank within its
        // orbit, so rank 8 is orbit 2, slot 1.
        const int slot = j - (orbit == 0 ? 0 : (orbit == 1 ? 3 : 7));
        // Slots divide a full turn by the orbit's capacity, not by how many it holds. Rank 8 gets
        // 1.8 + 2π/5.
        const double phase = 0.9 * orbit + double(slot) / orbits[size_t(orbit)].capacity * 2 * pi;
        // The radius grows with the square root of the size ratio: the largest gets 30, a child a
        // quarter its size gets 0.5 · 24 + 6 = 18.
        out.push_back({ kept[j], std::sqrt(double(kept[j].size) / max) * 24 + 6, orbit, phase, j });
    }
    return out;
}

Layout layout(const std::vector<OrbitBody>& bodies, QSizeF size, double t)
{
    const double w = size.width(), h = size.height();
    Layout out;
    out.center = QPointF(w / 2, h / 2);
    const double ax = std::max(w / 2 - 40, 80.0);
    // The orbits' room is half the view less 40 points, but never under 80 by 40, so in a tiny
    // view the orbits overrun it.
    const double ay = std::max(h / 2 - 40, 40.0);
    // For an 800×500 view, min(800, 700) / 560 = 1.25.
    const double base = std::clamp(std::min(w, 1.4 * h) / 560, 0.6, 1.35);
    for (size_t k = 0; k < orbits.size(); ++k) {
        const double rx = orbits[k].factor * ax;
        // The vertical semi-axis is capped at half the horizontal one, so every orbit is at least
        // twice as wide as tall.
        out.orbits[k] = QSizeF(rx, std::min(orbits[k].factor * ay, 0.5 * rx));
    }
    out.planets.reserve(bodies.size());
    for (const OrbitBody& body : bodies) {
        const QSizeF axes = out.orbits[size_t(body.orbit)];
        // The angle reduced to one turn first: the sine and cosine of a large argument are
        // slow and lose digits.
        const double a = std::fmod(orbits[size_t(body.orbit)].speed * t + body.phase, 2 * pi);
        const double depth = std::sin(a);
        // The scale runs from 0.8 · base at depth −1 to 1.0 · base at depth 1, so planets at the
        // back draw smaller.
        out.planets.push_back({ body, out.center + QPointF(axes.width() * std::cos(a), axes.height() * depth), depth,
            (0.8 + 0.1 * (depth + 1)) * base });
    }
    // A 600-point short side gives 45; the 18-point floor holds below 240.
    out.sunRadius = std::max(0.075 * std::min(w, h), 18.0);
    return out;
}

std::vector<const OrbitPlaced*> drawingOrder(const Layout& layout, size_t* front)
{
    std::vector<const OrbitPlaced*> order;
    order.reserve(layout.planets.size());
    for (const OrbitPlaced& planet : layout.planets)
        order.push_back(&planet);
    // Stable, so planets of equal depth keep their rank order.
    std::stable_sort(
        order.begin(), order.end(), [](const OrbitPlaced* a, const OrbitPlaced* b) { return a->depth < b->depth; });
    if (front) {
        *front = size_t(std::find_if(order.begin(), order.end(), [](const OrbitPlaced* p) { return p->depth >= 0; })
            - order.begin());
    }
    return order;
}

Hit hit(const Layout& layout, QPointF point)
{
    // From the top of the drawing down: the planets in front, the sun, the planets behind it.
    size_t front = 0;
    const std::vector<const OrbitPlaced*> order = drawingOrder(layout, &front);
    const auto under = [&](size_t from, size_t to) -> const OrbitPlaced* {
        // Counts down from `from` − 1 to `to`, so within a part the frontmost planet is tested
        // first and wins an overlap.
        for (size_t i = from; i-- > to;) {
            if (distance(point, order[i]->p) <= order[i]->radius() + 4)
                return order[i];
        }
        return nullptr;
    };
    if (const OrbitPlaced* planet = under(order.size(), front))
        return { Hit::Kind::planet, planet->body.entry };
    if (distance(point, layout.center) <= layout.sunRadius)
        return { Hit::Kind::sun, {} };
    if (const OrbitPlaced* planet = under(front, 0))
        return { Hit::Kind::planet, planet->body.entry };
    return {};
}

bool inCenterZone(QSizeF size, QPointF point)
{
    const QPointF middle(size.width() / 2, size.height() / 2);
    return distance(point, middle) < 0.1 * std::min(size.width(), size.height());
}

Click click(const Layout& layout, QSizeF size, QPointF point)
{
    const Hit h = hit(layout, point);
    if (h.kind == Hit::Kind::planet)
        return { Click::Kind::planet, h.entry };
    // The zone can reach beyond the sun: in a 600×600 view the sun's radius is 45 while the zone
    // is 60.
    if (h.kind == Hit::Kind::sun || inCenterZone(size, point))
        return { Click::Kind::center, {} };
    return {};
}

QString shortName(const QString& name)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    qsizetype cut = -1;
    int count = 0;
    // Boundaries after the first, each ending one character as the user sees it.
    while (graphemes.toNextBoundary() > 0) {
        ++count;
        // The cut point is taken at the 16th character but used only once a 19th exists, so names
        // of 17 or 18 characters stay whole.
        if (count == 16)
            cut = graphemes.position();
        if (count >= 19)
            return name.left(cut) + QStringLiteral("…");
    }
    return name;
}

} // namespace OrbitGeometry
