#pragma once

#include "design/motion/AnimatedWidget.h"
#include "design/theme/DS.h"
#include "design/visuals/SignalLineCanvas.h"

#include <QColor>
#include <QLinearGradient>
#include <QPolygonF>
#include <QSizeF>

#include <functional>

// The "working" motif: three wavy lines that swell in the middle and taper to nothing at
// both ends, over a faint band and a blurred glow, with bright dots travelling from left to
// right along the main line. Calm mode keeps the drawing with a small amplitude and slow
// dots. Every frame is a function of the size, the clock and the three fields, so every
// signal line on screen moves in step. The motif runs left to right in every layout
// direction.
class SignalLine : public AnimatedWidget {
    Q_OBJECT

public:
    struct Params {
        bool active = true;
        QColor color = DS::primary();
        int dots = 7;
    };

    explicit SignalLine(bool active = true, const QColor& color = DS::primary(), int dots = 7,
                        QWidget* parent = nullptr);

    void setActive(bool active);
    void setColor(const QColor& color);
    void setDots(int dots);
    [[nodiscard]] const Params& params() const { return params_; }

    // The wave of layer 0, 1 or 2 at horizontal fraction x and time t.
    [[nodiscard]] static double y(double x, double t, double mid, double amp, int layer = 0);
    // How many segments a wave of this width has: one per 2.5 points, at least 2.
    [[nodiscard]] static int segments(double width);
    // The wave of one layer across a width, as N + 1 points.
    [[nodiscard]] static QPolygonF wavePath(QSizeF size, double t, double mid, double amp, int layer);
    // The amplitude of the main wave for a height, mode and time.
    [[nodiscard]] static double amplitude(double height, bool active, double t);

    // One dot's place along the line (0…1) and brightness at time t.
    struct Dot {
        double u;
        double brightness;
        double twinkle;
    };
    [[nodiscard]] static Dot dot(int index, int count, bool active, double t);

    // The shapes of the dots of a frame, in drawing order: discs, glows (discs fading from
    // their colour at the centre to clear at the edge) and sparks (a horizontal and a vertical
    // line through the centre, `radius` long each way, `sparkWidth` wide).
    struct Mark {
        enum class Kind { disc, glow, spark } kind;
        QPointF center;
        double radius;
        QColor color;
    };
    static void dotMarks(const QRectF& frame, const Params& params, double t, double amp,
                         const std::function<void(const Mark&)>& draw);
    static constexpr double sparkWidth = 0.6;

    // The paints of a frame, each a horizontal gradient across it, with the widths the lines
    // are stroked at.
    struct Stroke {
        QLinearGradient gradient;
        double width;
    };
    struct Paints {
        Stroke baseline;
        QLinearGradient band;
        Stroke glow, back, middle, main;
    };
    [[nodiscard]] static Paints paints(const QRectF& frame, const QColor& color);
    // The glow's blur, and the pixels per point of its buffer: just under a fifth, so that
    // its 5-point line is a hairline there.
    static constexpr double glowRadius = 7;
    static constexpr double glowBufferScale = 0.199;

    // Draws one frame into `frame`. `cache` keeps the buffers and tables between frames and
    // may be null.
    static void paint(QPainter& painter, const QRectF& frame, const Params& params, double t, SignalLineCanvas* cache);
    // The frame drawn through the painter itself, shape by shape: for painters the canvas
    // cannot stand in for, and the reference the canvas is held to.
    static void paintDirect(QPainter& painter, const QRectF& frame, const Params& params, double t,
                            SignalLineCanvas& cache);

protected:
    void paintEvent(QPaintEvent* event) override;

private:

    Params params_;
    SignalLineCanvas cache_;
};
