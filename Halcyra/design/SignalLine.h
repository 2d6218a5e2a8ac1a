#pragma once

#include "design/AnimatedWidget.h"
#include "design/BlurLayer.h"
#include "design/DS.h"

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

    // Draws one frame into `frame`. `glow` keeps the blurred layer's buffer between frames
    // and may be null.
    static void paint(QPainter& painter, const QRectF& frame, const Params& params, double t, BlurLayer* glow);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Params params_;
    BlurLayer glow_;
};
