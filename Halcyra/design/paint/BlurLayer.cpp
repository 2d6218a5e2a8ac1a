#include "design/paint/BlurLayer.h"

#include "design/paint/Blur.h"
#include "design/paint/Sprites.h"
#include "design/theme/Geometry.h"

#include <QPainter>

#include <cmath>

namespace {

// The deviation, in buffer pixels, at which a layer is blurred: wide enough that bilinear
// scaling back up shows no steps.
constexpr double bufferSigma = 2.5;

} // namespace

QRectF BlurLayer::coverage(const QRectF& area, double radius)
{
    const double grow = Blur::spread(radius);
    // Whole points, so the finished layer lands on whole device pixels.
    const QRectF grown = area.adjusted(-grow, -grow, grow, grow);
    return QRectF(QPointF(std::floor(grown.left()), std::floor(grown.top())),
        QPointF(std::ceil(grown.right()), std::ceil(grown.bottom())));
}

double BlurLayer::bufferScale(double radius, double deviceScale, double maxScale)
{
    return std::min({ deviceScale, bufferSigma / radius, maxScale });
}

bool BlurLayer::prepare(const QRectF& area, double radius, double deviceScale, double maxScale)
{
    m_covered = {};
    if (!Geometry::drawable(area) || !(radius > 0) || !std::isfinite(radius) || !(deviceScale > 0))
        return false;
    m_covered = coverage(area, radius);
    m_scale = bufferScale(radius, deviceScale, maxScale);
    const QSize size(std::max(1, Geometry::pixels(m_covered.width() * m_scale)),
        std::max(1, Geometry::pixels(m_covered.height() * m_scale)));
    if (m_buffer.size() != size)
        m_buffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_buffer.fill(Qt::transparent);
    return true;
}

void BlurLayer::render(
    const QRectF& area, double radius, double deviceScale, const std::function<void(QPainter&)>& draw, double maxScale)
{
    if (!prepare(area, radius, deviceScale, maxScale))
        return;
    {
        QPainter p(&m_buffer);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(m_scale, m_scale);
        p.translate(-m_covered.topLeft());
        draw(p);
    }
    Blur::gaussian(m_buffer, radius * m_scale);
}

void BlurLayer::renderPixels(const QRectF& area, double radius, double deviceScale,
    const std::function<void(QImage&, const QTransform&)>& draw, double maxScale)
{
    if (!prepare(area, radius, deviceScale, maxScale))
        return;
    draw(m_buffer, QTransform::fromScale(m_scale, m_scale).translate(-m_covered.left(), -m_covered.top()));
    Blur::gaussian(m_buffer, radius * m_scale);
}

void BlurLayer::composite(QPainter& painter)
{
    if (m_covered.isEmpty() || m_buffer.isNull())
        return;
    const double device = Sprites::deviceScale(painter);
    const QSize pixels(Geometry::pixels(m_covered.width() * device), Geometry::pixels(m_covered.height() * device));
    if (pixels.isEmpty() || pixels.width() >= 16384 || pixels.height() >= 16384)
        return;
    if (m_output.size() != pixels)
        m_output = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    Blur::upscale(m_buffer, QRectF(0, 0, m_covered.width() * m_scale, m_covered.height() * m_scale), m_output);
    m_output.setDevicePixelRatio(device);
    painter.drawImage(m_covered.topLeft(), m_output);
}
