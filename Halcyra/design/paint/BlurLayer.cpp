/*
 * Draws a layer blurred through a reduced buffer. `render` or `renderPixels` first calls `prepare`
 * to size and clear a buffer covering the area grown by the blur's spread. The caller then draws
 * into that buffer, and the buffer is blurred at the deviation scaled into buffer pixels.
 * `composite` then scales the buffer up to the painter's device pixels with the kept `Upscaler`,
 * only over the part the painter can change, and draws it. `m_buffer`, `m_covered` and `m_scale`
 * carry the last render into `composite`.
 */
#include "design/paint/BlurLayer.h"

#include "design/paint/Blur.h"
#include "design/paint/Painting.h"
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
    // The least of three limits wins. For example, radius 10 and device scale 2 give min(2, 0.25,
    // 1e9) = 0.25, so the blur runs at 10 × 0.25 = 2.5 buffer pixels.
    return std::min({ deviceScale, bufferSigma / radius, maxScale });
}

bool BlurLayer::prepare(const QRectF& area, double radius, double deviceScale, double maxScale)
{
    // Cleared before the checks, so after a refused render `composite` draws nothing rather than a
    // stale layer.
    m_covered = {};
    if (!Geometry::drawable(area) || !(radius > 0) || !std::isfinite(radius) || !(deviceScale > 0))
        return false;
    m_covered = coverage(area, radius);
    m_scale = bufferScale(radius, deviceScale, maxScale);
    // At least one pixel on each side, even for a tiny area at a coarse scale.
    const QSize size(std::max(1, Geometry::pixels(m_covered.width() * m_scale)),
        std::max(1, Geometry::pixels(m_covered.height() * m_scale)));
    if (m_buffer.size() != size)
        m_buffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // Reallocation happens only on a size change, so a reused buffer must be cleared of the last
    // frame.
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
    // The deviation is given in buffer pixels. The block above ends its painter first, so the
    // drawing is finished before the blur reads the pixels.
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
    // An empty target, or one of 16384 pixels or more on a side, is skipped outright.
    if (pixels.isEmpty() || pixels.width() >= 16384 || pixels.height() >= 16384)
        return;
    // Only the part the repaint at hand changes is scaled up; the scaling of a part gives the
    // same pixels as the part of the whole.
    QRect part(QPoint(), pixels);
    bool invertible = false;
    const QTransform back = painter.deviceTransform().inverted(&invertible);
    if (const std::optional<QRect> changeable = Painting::changeable(painter);
        changeable && invertible && painter.worldTransform().type() <= QTransform::TxTranslate) {
        const QRectF shown = back.mapRect(QRectF(*changeable)).translated(-m_covered.topLeft());
        part &= QRectF(shown.topLeft() * device, shown.size() * device).toAlignedRect();
    }
    if (part.isEmpty())
        return;
    if (m_output.size() != part.size())
        m_output = QImage(part.size(), QImage::Format_ARGB32_Premultiplied);
    // The source is the unrounded extent in buffer pixels, so rounding the buffer's size does not
    // shift or stretch the result.
    m_upscaler.prepare(m_buffer, QRectF(0, 0, m_covered.width() * m_scale, m_covered.height() * m_scale), pixels,
        part.left(), part.width());
    m_upscaler.scale(part, m_output);
    // The ratio set here makes `drawImage` lay the scaled pixels one for one on the device.
    m_output.setDevicePixelRatio(device);
    painter.drawImage(m_covered.topLeft() + QPointF(part.topLeft()) / device, m_output);
}
