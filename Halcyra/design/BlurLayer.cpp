/*
 * Renders whatever a caller draws into an off-screen buffer scaled down so the blur is cheap,
 * blurs it there, then stretches the buffer back over the area the blur covers. render() comes
 * before composite(), and it clears covered_ first, so after a refused render composite() draws
 * nothing.
 */
#include "design/BlurLayer.h"

#include "design/Blur.h"
#include "design/Geometry.h"

#include <QPainter>

#include <cmath>

namespace {

// The deviation, in buffer pixels, at which a layer is blurred: wide enough that bilinear
// scaling back up shows no steps.
constexpr double bufferSigma = 2.5;

} // namespace

void BlurLayer::render(const QRectF& area, double radius, double deviceScale,
                       const std::function<void(QPainter&)>& draw, double maxScale)
{
    covered_ = {};
    if (!Geometry::drawable(area) || !(radius > 0) || !std::isfinite(radius) || !(deviceScale > 0))
        return;
    const double grow = Blur::spread(radius);
    covered_ = area.adjusted(-grow, -grow, grow, grow);
    // Keeps the buffer's deviation, radius·scale_, at most bufferSigma. Example: radius 7, device
    // scale 2, maxScale 0.199 gives min(2, 0.357, 0.199) = 0.199, a 1.39-pixel blur over an area
    // grown by 21 points.
    scale_ = std::min({deviceScale, bufferSigma / radius, maxScale});
    const QSize size(std::max(1, int(std::ceil(covered_.width() * scale_))),
                     std::max(1, int(std::ceil(covered_.height() * scale_))));
    if (buffer_.size() != size)
        buffer_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    buffer_.fill(Qt::transparent);
    {
        QPainter p(&buffer_);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale_, scale_);
        p.translate(-covered_.topLeft());
        draw(p);
    }
    Blur::gaussian(buffer_, radius * scale_);
}

void BlurLayer::composite(QPainter& painter) const
{
    if (covered_.isEmpty() || buffer_.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(covered_, buffer_, QRectF(0, 0, covered_.width() * scale_, covered_.height() * scale_));
    painter.restore();
}
