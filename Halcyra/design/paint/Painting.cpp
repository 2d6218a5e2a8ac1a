/*
 * Asks a painter which raster image or pixmap it paints on, and how much of it a drawing can
 * reach. Either answer is `nullopt` when the engine is not the raster engine or the device is not
 * of the accepted type. `changeable` works in device pixels and narrows the image by the system
 * clip and the painter's clip. `onImage` works the other way, mapping the device's pixel bounds
 * back to painter coordinates and cutting `rect` to them.
 */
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
    // An empty system clip leaves the whole image.
    if (!system.isEmpty())
        area &= system.boundingRect();
    if (painter.hasClipping())
        area &= painter.deviceTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    return area;
}

std::optional<QRect> onImage(const QPainter& painter, const QRect& rect)
{
    QPaintEngine* engine = painter.paintEngine();
    // Under a rotation or scale the mapped bounds would no longer bound the drawing tightly.
    if (!engine || engine->type() != QPaintEngine::Raster || painter.worldTransform().type() > QTransform::TxTranslate)
        return std::nullopt;
    const QPaintDevice* device = engine->paintDevice();
    if (!device || (device->devType() != QInternal::Image && device->devType() != QInternal::Pixmap))
        return std::nullopt;
    // The device's pixels (its metrics count pixels, whatever its pixel ratio), mapped back to
    // the painter's coordinates.
    const QRectF pixels(0, 0, device->width(), device->height());
    bool invertible = false;
    const QTransform back = painter.deviceTransform().inverted(&invertible);
    // A transform that cannot be inverted, such as a zero scale, cannot be mapped back, so nothing
    // bounds the drawing.
    if (!invertible)
        return std::nullopt;
    return back.mapRect(pixels).toAlignedRect() & rect;
}

} // namespace Painting
