#pragma once

#include "design/motion/AnimatedWidget.h"
#include "design/paint/FrameLayer.h"
#include "design/theme/DS.h"
#include "design/visuals/SignalLineCanvas.h"
#include "design/visuals/SignalLineGeometry.h"

#include <QColor>
#include <QPolygonF>
#include <QSizeF>

// The "working" motif: three wavy lines that swell in the middle and taper to nothing at
// both ends, over a faint band and a blurred glow, with bright dots travelling from left to
// right along the main line. Calm mode keeps the drawing with a small amplitude and slow
// dots. Every frame is a function of the size, the clock and the three fields, so every
// signal line on screen moves in step. The motif runs left to right in every layout
// direction.
class SignalLine : public AnimatedWidget {
    Q_OBJECT

public:
    using Params = SignalLineGeometry::Params;

    explicit SignalLine(
        bool active = true, const QColor& color = DS::primary(), int dots = 7, QWidget* parent = nullptr);

    void setActive(bool active);
    void setColor(const QColor& color);
    void setDots(int dots);
    [[nodiscard]] const Params& params() const { return m_params; }

    // The wave of layer 0, 1 or 2 at horizontal fraction x and time t, and the wave of one
    // layer across a width as N + 1 points (the rest of the frame's geometry is in
    // SignalLineGeometry).
    [[nodiscard]] static double y(double x, double t, double mid, double amp, int layer = 0);
    [[nodiscard]] static QPolygonF wavePath(QSizeF size, double t, double mid, double amp, int layer);

    // Draws one frame into `frame`. `cache` keeps the buffers and tables between frames and
    // may be null.
    static void paint(QPainter& painter, const QRectF& frame, const Params& params, double t, SignalLineCanvas* cache);
    // The frame drawn through the painter itself, shape by shape: for painters the canvas
    // cannot stand in for, and the reference the canvas is held to.
    static void paintDirect(
        QPainter& painter, const QRectF& frame, const Params& params, double t, SignalLineCanvas& cache);

protected:
    void paintEvent(QPaintEvent* event) override;
    void frame() override;

private:
    Params m_params;
    SignalLineCanvas m_cache;
    // The frame of the last tick: repaints in between copy it.
    FrameLayer m_layer;
};
