#pragma once

#include "design/paint/Blur.h"

#include <QImage>
#include <QRectF>
#include <QTransform>

#include <functional>

class QPainter;

// A layer drawn blurred: what a callback paints is rendered into a reduced buffer, blurred
// there and drawn back scaled up. A wide blur keeps only low frequencies, so a buffer a few
// pixels per deviation loses nothing visible and keeps the per-frame cost small. The buffer
// is kept between frames and reused while its size stays the same.
class BlurLayer {
public:
    // Renders `draw` (in the painter's coordinates, points) for the area `area` grown by
    // the blur's spread, blurred with deviation `radius` points. `deviceScale` is how many
    // device pixels a point covers; the buffer never has more than that, nor more than
    // `maxScale` pixels per point (a caller may coarsen the buffer so that what it draws
    // there takes the raster engine's fast hairline path).
    void render(const QRectF& area, double radius, double deviceScale, const std::function<void(QPainter&)>& draw,
        double maxScale = 1e9);
    // The same with `draw` setting the buffer's pixels itself, `toBuffer` mapping points
    // onto them.
    void renderPixels(const QRectF& area, double radius, double deviceScale,
        const std::function<void(QImage& buffer, const QTransform& toBuffer)>& draw, double maxScale = 1e9);

    // Draws the last rendered layer: scaled up to the painter's device pixels here, then
    // copied, which keeps the raster engine from spreading a transformed image over its
    // worker threads for every frame. Only the part the painter can change is scaled.
    void composite(QPainter& painter);

    // The area (whole points) a layer for `area` blurred by `radius` covers, and the
    // pixels per point of its buffer.
    [[nodiscard]] static QRectF coverage(const QRectF& area, double radius);
    [[nodiscard]] static double bufferScale(double radius, double deviceScale, double maxScale = 1e9);

    // The buffer and the area (in points) it covers, for post-processing.
    [[nodiscard]] QImage& image() { return m_buffer; }
    [[nodiscard]] const QRectF& covered() const { return m_covered; }
    [[nodiscard]] double scale() const { return m_scale; }

private:
    bool prepare(const QRectF& area, double radius, double deviceScale, double maxScale);

    QImage m_buffer;
    QImage m_output;
    Blur::Upscaler m_upscaler;
    QRectF m_covered;
    double m_scale = 1;
};
