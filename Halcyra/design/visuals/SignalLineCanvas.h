#pragma once

#include "design/paint/BlurLayer.h"
#include "design/paint/Raster.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <array>
#include <vector>

class QPainter;

// What a signal line keeps between frames: the tables its waves are computed from, which
// depend on the width alone, and a software drawing of the frame. Drawn through the
// painter, a frame costs milliseconds: some ninety small calls, each with the engine's
// set-up, and antialiased gradient lines whose spans the engine hands to worker threads and
// waits for. Here the whole motif is drawn at device pixels into one buffer, which the
// painter then copies in a single call.
class SignalLineCanvas {
public:
    // The three waves of a frame, in the frame's coordinates: layer 0 at `amp`, layer 1 at
    // 0.75·amp and layer 2 at 0.5·amp, all with the same points along x.
    const std::array<QPolygonF, 3>& waves(const QRectF& frame, double amp, double t);

    // Draws a frame and copies it to the painter. False, having drawn nothing, when the
    // painter rotates, shears or stretches, scales beyond the pixel ratio it draws at, or
    // blends other than plainly over: a copied buffer would not look the same as drawing
    // through it.
    bool draw(QPainter& painter, const QRectF& frame, bool active, const QColor& color, int dots, double t);

    // The blurred layer of the glow when the painter draws the frame itself.
    BlurLayer& glowLayer() { return m_glowLayer; }

private:
    struct Placement {
        QTransform device; // the painter's points to device pixels
        QRect glow; // the glow's area in device pixels
        QPoint origin; // the canvas's top-left device pixel
        double scale; // device pixels per point
        QRectF covered; // the glow's area, in points
    };

    void makeTables(int segments);
    void prepare(const Placement& g, const QRectF& frame, const QColor& color);
    [[nodiscard]] const QPolygonF& mapped(const QPolygonF& line, const QTransform& to, QPoint origin, size_t slot);
    [[nodiscard]] const QPolygonF& band(const Placement& g);
    [[nodiscard]] const QPolygonF& onCanvas(const QPolygonF& line, const Placement& g, size_t slot);
    void line(const QPolygonF& points, int paint, const Placement& g, Raster::Layer layer = Raster::Layer::over);
    void drawGlow(const Placement& g);
    void drawSprite(bool soft, QPointF center, double radius, const QColor& color, const Placement& g);
    void drawSpark(QPointF center, double radius, const QColor& color, const Placement& g);

    // Waves.
    int m_segments = -1;
    std::vector<double> m_envelope;
    std::array<std::vector<double>, 9> m_sines, m_cosines; // per layer and carrier term
    std::array<QPolygonF, 3> m_waves;

    // The frame's drawing and what it was prepared for.
    QImage m_canvas;
    QImage m_glowBuffer;
    QTransform m_preparedFor;
    QRectF m_preparedFrame;
    QColor m_preparedColor;
    int m_preparedWidth = 0;
    bool m_prepared = false;
    // Per paint (baseline, band, back, middle and main line, glow): the gradient, the width
    // it is stroked at and its colours per pixel column (the glow's in its own buffer).
    std::array<QLinearGradient, 6> m_gradients;
    std::array<double, 6> m_widths {};
    std::array<Raster::Columns, 6> m_columns;
    std::array<QPolygonF, 4> m_scratch;
    std::vector<QPointF> m_normals;

    BlurLayer m_glowLayer;
};
