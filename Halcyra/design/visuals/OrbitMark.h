#pragma once

#include "design/motion/AnimatedWidget.h"

#include <QIcon>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>

#include <array>

// The product's logo drawn in code: a planet with two tilted rings, three sparks running
// along the outer ring trailing tails of light, and a four-pointed star at the ring's end
// that pulses and flashes when a spark arrives. Details that would be lost at small sizes
// are left out below fixed thresholds. The animated logo reads the absolute clock, so all
// logos on screen move in step; the logo never mirrors.
class OrbitMark : public AnimatedWidget {
    Q_OBJECT

public:
    struct Style {
        double size = 30;
        bool animated = false;
        bool fast = false;
        bool mono = false;
    };

    explicit OrbitMark(
        double size = 30, bool animated = false, bool fast = false, bool mono = false, QWidget* parent = nullptr);

    [[nodiscard]] const Style& style() const { return m_style; }
    void setFast(bool fast);
    void setAnimated(bool animated);

    struct Spark {
        double a; // angle on the outer ring
        double u; // progress along the run, 0…1
    };

    // Where every spark's run begins (1.82π) and beyond which no part of a spark is drawn.
    static constexpr double startAngle = 5.717698629533424;
    static constexpr double tilt = -0.3141592653589793;

    // The ring's polyline of 49 points from angle `from` to `to`.
    [[nodiscard]] static QPainterPath ringPath(double rx, double ry, double from, double to);
    [[nodiscard]] static QPolygonF ringPoints(double rx, double ry, double from, double to);
    // The four-pointed star with concave arms about a centre.
    [[nodiscard]] static QPainterPath star(QPointF center, double arm);

    [[nodiscard]] static std::array<Spark, 3> sparks(double t, bool animated, bool fast);
    [[nodiscard]] std::array<Spark, 3> sparks(double t) const { return sparks(t, m_style.animated, m_style.fast); }
    // How bright a spark is at progress u.
    [[nodiscard]] static double fade(double u);
    // The star's scale and the strength of its flash (0…1) at time t.
    struct Pulse {
        double scale = 1;
        double flash = 0;
    };
    [[nodiscard]] static Pulse pulse(const std::array<Spark, 3>& sparks, double t, bool animated);

    // Draws the near (`front`) or far parts of the sparks on a ring, in the tilted frame.
    static void drawSparks(QPainter& painter, const Style& style, double w, double rx, double ry, double t, bool front);
    void drawSparks(QPainter& painter, double w, double rx, double ry, double t, bool front) const
    {
        drawSparks(painter, m_style, w, rx, ry, t, front);
    }
    // Draws the whole logo into an area of `size` whose top-left is the painter's origin.
    static void draw(QPainter& painter, const Style& style, QSizeF size, double t);
    void draw(QPainter& painter, QSizeF size, double t) const { draw(painter, m_style, size, t); }
    // The same into `frame`.
    static void draw(QPainter& painter, const QRectF& frame, const Style& style, double t);

    // The menu-bar image: the still one-colour logo at 18 points rendered at scale 2 (36 ×
    // 36 pixels) and marked as a mask, so the menu bar tints it; the "sparkles" symbol when
    // the logo cannot be rendered.
    [[nodiscard]] static QIcon menuBarImage();
    [[nodiscard]] static QImage menuBarRendering();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
};
