#pragma once

#include "design/motion/AnimatedWidget.h"
#include "design/paint/Blur.h"
#include "design/paint/BlurLayer.h"
#include "design/paint/FrameLayer.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <array>
#include <optional>
#include <vector>

// Six slowly drifting, blurred colour clouds strewn with forty faint dots, masked by an
// elliptical fade so they never reach the edges. `density` (0 to 1, animatable as a
// property) sets how strong and how small the clouds are; at 0.01 or less nothing is
// drawn and no frame is asked for. Clicks pass through.
class Nebula : public AnimatedWidget {
    Q_OBJECT
    Q_PROPERTY(double density READ density WRITE setDensity)

public:
    explicit Nebula(double density, QWidget* parent = nullptr);

    void setDensity(double density);
    [[nodiscard]] double density() const { return m_density; }

    struct Blob {
        double x, y, r;
        quint32 color;
    };
    static const std::array<Blob, 6> blobs;
    static constexpr int dotCount = 40;

    // The density the drawing uses: min(density, 1); nothing when it is not above 0.01 or
    // not a number.
    [[nodiscard]] static std::optional<double> strength(double density);

    struct Cloud {
        QPointF center;
        double radius; // vertical; the horizontal one is 1.5 times larger
        QColor color; // with its opacity
    };
    [[nodiscard]] static Cloud cloud(int index, QSizeF size, double d, double t);
    // The blur radius of the clouds for a size.
    [[nodiscard]] static double blurRadius(QSizeF size);
    [[nodiscard]] static QPointF dotCorner(int index, QSizeF size);
    [[nodiscard]] static double dotOpacity(int index, double d, double t);
    // The mask's opacity at a point of an area of `size`.
    [[nodiscard]] static double mask(QPointF point, QSizeF size);

    // What a view keeps between frames: the buffers of the blurred clouds and of the clouds
    // scaled up to the view's pixels, and the mask's factor for each pixel of the blurred
    // buffer, with the geometry it was made for.
    struct Cache {
        BlurLayer clouds;
        Blur::Upscaler upscaler;
        QImage scaled;
        std::vector<double> mask;
        QRectF maskArea, maskFrame;
        QSize maskSize;
        double maskScale = 0;
    };

    // Draws one frame into `frame`; `cache` may be null (buffers made afresh).
    static void paint(QPainter& painter, const QRectF& frame, double density, double t, Cache* cache);

protected:
    void paintEvent(QPaintEvent* event) override;
    void frame() override;
    // Called on the layer of a frame after the nebula is drawn into it, before it is laid on
    // the widget (a mask, say). `frame` is the widget's rectangle.
    virtual void finishLayer(QPainter& layer, const QRectF& frame);

private:
    // The dots to draw: centre and colour (white at the dot's opacity).
    static constexpr double dotRadius = 0.8;
    struct Dot {
        QPointF center;
        QColor color;
    };
    using Dots = std::vector<Dot>;

    // The clouds at time t, blurred and masked, scaled up to the device's pixels. True when
    // the dots were laid over them as well.
    static bool drawClouds(QPainter& painter, const QRectF& frame, double d, double t, Cache& cache, const Dots& dots);

    double m_density;
    Cache m_cache;
    FrameLayer m_layer;
};
