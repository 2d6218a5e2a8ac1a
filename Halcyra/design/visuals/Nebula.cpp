/*
 * Works out the nebula's pieces as pure functions of index, size, density and time: cloud
 * positions and colours, dot places and opacities, and an elliptical mask. paint masks the dots,
 * then hands the clouds to drawClouds, which may lay the dots itself. The widget toggles its
 * frames with the density and redraws through a FrameLayer, with finishLayer run on the same layer
 * afterwards.
 */
#include "design/visuals/Nebula.h"

#include "design/paint/Sprites.h"
#include "design/theme/Color.h"
#include "design/theme/Fract.h"
#include "design/theme/Geometry.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

const std::array<Nebula::Blob, 6> Nebula::blobs = { {
    { 0.28, 0.48, 0.30, 0x8B5CF6 },
    { 0.52, 0.38, 0.26, 0xE24FD6 },
    { 0.72, 0.58, 0.30, 0x6E73E8 },
    { 0.44, 0.66, 0.22, 0x3BA7E0 },
    { 0.64, 0.28, 0.17, 0xF0913A },
    { 0.86, 0.40, 0.18, 0x9498F2 },
} };

namespace {

double referenceSize(QSizeF size)
{
    // The height counts 1.6 times, so in a wide view it decides: 1000×400 gives min(1000, 640) =
    // 640.
    return std::min(size.width(), 1.6 * size.height());
}

} // namespace

Nebula::Nebula(double density, QWidget* parent)
    : AnimatedWidget(24, parent)
    , m_density(density)
{
    // A nebula too thin to draw asks for no frames.
    setAnimating(strength(density).has_value());
}

void Nebula::setDensity(double density)
{
    m_density = density;
    setAnimating(strength(density).has_value());
    // The layer is invalidated here too, so a density change shows even while no frames run.
    m_layer.invalidate();
    update();
}

std::optional<double> Nebula::strength(double density)
{
    const double d = std::min(density, 1.0);
    if (std::isnan(d) || !(d > 0.01))
        return std::nullopt;
    return d;
}

double Nebula::blurRadius(QSizeF size)
{
    return 0.07 * referenceSize(size);
}

Nebula::Cloud Nebula::cloud(int index, QSizeF size, double d, double t)
{
    const Blob& b = blobs[size_t(index)];
    constexpr double turn = 2 * std::numbers::pi;
    // Time enters only through an angle reduced to one turn. The drift is at most 3.5 % of the
    // width and 3 % of the height, phased per index.
    const double dx = 0.035 * std::sin(1.3 * index + std::fmod(0.12 * t, turn));
    const double dy = 0.03 * std::cos(1.7 * index + std::fmod(0.1 * t, turn));
    // A thinner nebula has larger clouds: at d = 0.5 the radius is 1.25 times its size at d = 1.
    const double r = b.r * referenceSize(size) * (1 + 0.5 * (1 - d));
    return { QPointF((b.x + dx) * size.width(), (b.y + dy) * size.height()), r,
        Color::withOpacity(Color::hex(b.color), 0.3 * d) };
}

QPointF Nebula::dotCorner(int index, QSizeF size)
{
    // Each coordinate depends only on the index and the size, so the dots keep their places from
    // frame to frame.
    return QPointF(fract(std::sin(91.7 * index) * 4375.85) * size.width(),
        fract(std::sin(17.3 * index) * 9311.21) * size.height());
}

double Nebula::dotOpacity(int index, double d, double t)
{
    // The sine is mapped into 0.3 … 0.7 and then scaled by d, so at d = 0.5 a dot twinkles between
    // 0.15 and 0.35.
    return ((std::sin(index + std::fmod(0.8 * t, 2 * std::numbers::pi)) * 0.5 + 0.5) * 0.4 + 0.3) * d;
}

double Nebula::mask(QPointF point, QSizeF size)
{
    if (!(size.width() > 0) || !(size.height() > 0))
        return 0;
    const double nx = (point.x() - size.width() / 2) / (size.width() / 2);
    const double ny = (point.y() - size.height() / 2) / (size.height() / 2);
    const double rho = std::sqrt(nx * nx + ny * ny);
    if (rho >= 1)
        return 0;
    // Opacity falls from 1 at the centre to 0.85 at rho 0.7, then linearly to 0 at the ellipse's
    // edge. For example, rho 0.85 gives 0.85 · 0.15 / 0.3 = 0.425.
    if (rho <= 0.7)
        return 1 - 0.15 * rho / 0.7;
    return 0.85 * (1 - rho) / 0.3;
}

void Nebula::paint(QPainter& p, const QRectF& frame, double density, double t, Cache* cache)
{
    const auto d = strength(density);
    if (!d || !Geometry::drawable(frame) || !std::isfinite(t))
        return;
    Dots visible;
    for (int i = 0; i < dotCount; ++i) {
        const QPointF corner = dotCorner(i, frame.size());
        // The mask is sampled at the dot's centre, so dots outside the ellipse get 0 and are
        // skipped.
        const double a = dotOpacity(i, *d, t) * mask(corner + QPointF(dotRadius, dotRadius), frame.size());
        if (a > 0)
            visible.push_back({ frame.topLeft() + corner + QPointF(dotRadius, dotRadius), Color::white(a) });
    }
    Cache local;
    // Without a caller's cache, a local one serves this frame alone. When drawClouds has laid the
    // dots, they are not drawn twice.
    if (drawClouds(p, frame, *d, t, cache ? *cache : local, visible))
        return;
    p.save();
    for (const Dot& dot : visible)
        Sprites::disc(p, dot.center, dotRadius, dot.color);
    p.restore();
}

void Nebula::frame()
{
    // Each animation frame invalidates the layer before asking for a repaint, so the drifting
    // clouds are drawn afresh.
    m_layer.invalidate();
    update();
}

void Nebula::finishLayer(QPainter&, const QRectF&) { }

void Nebula::paintEvent(QPaintEvent* event)
{
    if (!strength(m_density))
        return;
    QPainter p(this);
    // The layer is given the current time and 1/24 s; the callback draws the nebula and then
    // finishLayer on the same painter.
    m_layer.paint(p, *this, event->region(), now(), 1.0 / 24, [this](QPainter& layer) {
        paint(layer, rect(), m_density, now(), &m_cache);
        finishLayer(layer, rect());
    });
}
