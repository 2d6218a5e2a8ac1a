#include "design/paint/Painting.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

namespace Painting {

std::optional<QRect> changeable(const QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return std::nullopt;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    const auto* image = static_cast<const QImage*>(device);
    QRect area(0, 0, image->width(), image->height());
    const QRegion system = engine->systemClip();
    if (!system.isEmpty())
        area &= system.boundingRect();
    if (painter.hasClipping())
        area &= painter.deviceTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    return area;
}

} // namespace Painting
