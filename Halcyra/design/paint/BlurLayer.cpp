#include "design/paint/BlurLayer.h"

#include "design/paint/Blur.h"
#include "design/theme/Geometry.h"
#include "design/paint/Sprites.h"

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
    return std::min({deviceScale, bufferSigma / radius, maxScale});
}

bool BlurLayer::prepare(const QRectF& area, double radius, double deviceScale, double maxScale)
{
    covered_ = {};
    if (!Geometry::drawable(area) || !(radius > 0) || !std::isfinite(radius) || !(deviceScale > 0))
        return false;
    covered_ = coverage(area, radius);
    scale_ = bufferScale(radius, deviceScale, maxScale);
    const QSize size(std::max(1, Geometry::pixels(covered_.width() * scale_)),
                     std::max(1, Geometry::pixels(covered_.height() * scale_)));
    if (buffer_.size() != size)
        buffer_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    buffer_.fill(Qt::transparent);
    return true;
}

void BlurLayer::render(const QRectF& area, double radius, double deviceScale,
                       const std::function<void(QPainter&)>& draw, double maxScale)
{
    if (!prepare(area, radius, deviceScale, maxScale))
        return;
    {
        QPainter p(&buffer_);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale_, scale_);
        p.translate(-covered_.topLeft());
        draw(p);
    }
    Blur::gaussian(buffer_, radius * scale_);
}

void BlurLayer::renderPixels(const QRectF& area, double radius, double deviceScale,
                             const std::function<void(QImage&, const QTransform&)>& draw, double maxScale)
{
    if (!prepare(area, radius, deviceScale, maxScale))
        return;
    draw(buffer_, QTransform::fromScale(scale_, scale_).translate(-covered_.left(), -covered_.top()));
    Blur::gaussian(buffer_, radius * scale_);
}

void BlurLayer::composite(QPainter& painter)
{
    if (covered_.isEmpty() || buffer_.isNull())
        return;
    const double device = Sprites::deviceScale(painter);
    const QSize pixels(Geometry::pixels(covered_.width() * device), Geometry::pixels(covered_.height() * device));
    if (pixels.isEmpty() || pixels.width() >= 16384 || pixels.height() >= 16384)
        return;
    if (output_.size() != pixels)
        output_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    Blur::upscale(buffer_, QRectF(0, 0, covered_.width() * scale_, covered_.height() * scale_), output_);
    output_.setDevicePixelRatio(device);
    painter.drawImage(covered_.topLeft(), output_);
}
