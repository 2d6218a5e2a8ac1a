#include "design/paint/Radial.h"

#include "design/paint/Painting.h"
#include "design/paint/Raster.h"
#include "design/paint/Sprites.h"
#include "design/theme/Geometry.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <vector>

namespace Radial {

namespace {

using Table = std::array<quint32, 256>;

// The colours along the radius, mixed between stops with their opacity multiplied in, as
// the painter mixes them.
Table tableOf(const QGradientStops& stops)
{
    struct Stop {
        double at, a, r, g, b; // premultiplied
    };
    std::vector<Stop> plain;
    plain.reserve(size_t(stops.size()));
    for (const QGradientStop& s : stops) {
        const double a = s.second.alphaF();
        plain.push_back({ s.first, a, s.second.redF() * a, s.second.greenF() * a, s.second.blueF() * a });
    }
    Table table {};
    size_t k = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const double t = double(i) / 255;
        while (k + 1 < plain.size() && plain[k + 1].at < t)
            ++k;
        const Stop& a = plain[k];
        const Stop& b = plain[std::min(k + 1, plain.size() - 1)];
        const double span = b.at - a.at;
        const double f = span > 0 ? Geometry::unit((t - a.at) / span) : (t < a.at ? 0 : 1);
        const auto mix = [f](double x, double y) { return quint32(Geometry::unit(x + f * (y - x)) * 255 + 0.5); };
        table[i] = (mix(a.a, b.a) << 24) | (mix(a.r, b.r) << 16) | (mix(a.g, b.g) << 8) | mix(a.b, b.b);
    }
    return table;
}

// Squared distances (as fractions of the squared radius, in 4096 steps) to steps along the
// radius: fine enough that the square root's steepness near the centre skips no more than
// a few of the 256 colours.
constexpr int squares = 4096;
const std::array<quint8, squares + 1>& stepsBySquare()
{
    static const std::array<quint8, squares + 1> steps = [] {
        std::array<quint8, squares + 1> out {};
        for (int i = 0; i <= squares; ++i)
            out[size_t(i)] = quint8(std::sqrt(double(i) / squares) * 255 + 0.5);
        return out;
    }();
    return steps;
}

void painterDisc(QPainter& p, QPointF center, double radius, const Gradient& gradient)
{
    QRadialGradient fill(gradient.center, gradient.radius);
    fill.setStops(gradient.stops);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(center, radius, radius);
    p.restore();
}

// Whether a buffer copied pixel for pixel looks as the painter's own drawing would.
bool copiable(const QPainter& p)
{
    const QTransform device = p.deviceTransform();
    return device.type() <= QTransform::TxScale && device.m11() == device.m22() && device.m11() > 0
        && std::abs(device.m11() - Sprites::deviceScale(p)) < 1e-9
        && p.compositionMode() == QPainter::CompositionMode_SourceOver;
}

} // namespace

void disc(QPainter& p, QPointF center, double radius, const Gradient& gradient)
{
    if (!(radius > 0) || !std::isfinite(radius) || !(gradient.radius > 0) || gradient.stops.isEmpty()
        || !std::isfinite(center.x()) || !std::isfinite(center.y()))
        return;
    if (!copiable(p)) {
        painterDisc(p, center, radius, gradient);
        return;
    }
    const QTransform device = p.deviceTransform();
    const double scale = device.m11();
    const QPointF c = device.map(center);
    const QPointF g = device.map(gradient.center);
    const double r = radius * scale, gr = gradient.radius * scale;
    QRect box(QPoint(int(std::floor(c.x() - r)), int(std::floor(c.y() - r))),
        QPoint(int(std::ceil(c.x() + r)), int(std::ceil(c.y() + r))));
    if (const std::optional<QRect> visible = Painting::changeable(p))
        box &= *visible;
    if (box.isEmpty() || box.width() > 16384 || box.height() > 16384)
        return;

    const Table table = tableOf(gradient.stops);
    const std::array<quint8, squares + 1>& step = stepsBySquare();
    const double toStep = squares / (gr * gr);
    thread_local std::vector<quint32> pixels;
    pixels.assign(size_t(box.width()) * size_t(box.height()), 0);
    const double inner = std::max(0.0, r - 0.5), outer = r + 0.5;
    for (int y = 0; y < box.height(); ++y) {
        const double py = box.top() + y + 0.5;
        const double dy = py - c.y(), gy = py - g.y();
        const double reach = outer * outer - dy * dy;
        if (reach <= 0)
            continue;
        // Only the pixels whose centres lie within half a pixel of the circle.
        const double half = std::sqrt(reach);
        const int from = std::max(0, int(std::floor(c.x() - half - 0.5)) - box.left());
        const int to = std::min(box.width(), int(std::ceil(c.x() + half - 0.5)) + 1 - box.left());
        quint32* row = pixels.data() + size_t(y) * size_t(box.width());
        for (int x = from; x < to; ++x) {
            const double px = box.left() + x + 0.5;
            const double dx = px - c.x(), gx = px - g.x();
            const double d2 = dx * dx + dy * dy;
            if (d2 >= outer * outer)
                continue;
            const double q = (gx * gx + gy * gy) * toStep;
            const quint32 color = table[step[q >= squares ? size_t(squares) : size_t(q)]];
            if (d2 <= inner * inner) {
                row[x] = color;
                continue;
            }
            // At the edge: the share of the pixel inside, from its centre's distance.
            const double cover = outer - std::sqrt(d2);
            row[x] = Raster::byteMul(color, quint32(Geometry::unit(cover) * 255 + 0.5));
        }
    }
    // A view of the buffer, at the painter's ratio, so that it lands pixel for pixel.
    QImage image(reinterpret_cast<uchar*>(pixels.data()), box.width(), box.height(), qsizetype(box.width()) * 4,
        QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, scale != std::round(scale));
    p.drawImage(device.inverted().map(QPointF(box.topLeft())), image);
    p.restore();
}

} // namespace Radial
