#pragma once

#include "design/motion/AnimatedWidget.h"

#include <QList>
#include <QPointF>
#include <QRegion>

class QRandomGenerator;

// One star: position as fractions of the area, radius in points, twinkle phase and rate.
struct StarPoint {
    double x;
    double y;
    double r;
    double phase;
    double speed;
};

// A field of 150 twinkling stars crossed every eleven seconds by a shooting star. The
// stars are drawn once per view from the system's secure random source (or a given
// generator); the shooting star follows the absolute clock, so every star field shows it
// at the same moments. Clicks pass through.
class Starfield : public AnimatedWidget {
    Q_OBJECT

public:
    explicit Starfield(double brightness = 1.0, QWidget* parent = nullptr);
    // Stars taken from `random` (seeded screenshots and tests).
    Starfield(double brightness, QRandomGenerator& random, QWidget* parent = nullptr);

    void setBrightness(double brightness);
    [[nodiscard]] double brightness() const { return m_brightness; }
    [[nodiscard]] const QList<StarPoint>& stars() const { return m_stars; }

    static constexpr int count = 150;
    static constexpr double period = 11;
    static constexpr double flight = 1.1;

    // The 150 stars, five numbers each in the closed ranges of x, y, r, phase, speed.
    [[nodiscard]] static QList<StarPoint> makeStars(QRandomGenerator& random);
    // low + (high − low)·k / 2^53 with k uniform in 0…2^53, so both bounds can occur.
    [[nodiscard]] static double uniform(QRandomGenerator& random, double low, double high);

    // A star's fill opacity at time t (not clamped; the painter clamps above 1).
    [[nodiscard]] static double starOpacity(const StarPoint& star, double brightness, double t);

    struct Meteor {
        bool visible = false;
        QPointF tail;
        QPointF head;
        double headOpacity = 0; // the gradient's end opacity at the head
    };
    // The shooting star over an area of `size` at time t.
    [[nodiscard]] static Meteor meteor(QSizeF size, double brightness, double t);

    // Draws the stars and the shooting star into `frame`, all multiplied by `opacity`; with
    // `only`, just the stars that reach into its bounds (a repaint of a small area).
    static void paint(QPainter& painter, const QRectF& frame, const QList<StarPoint>& stars, double brightness,
        double t, double opacity = 1, const QRegion* only = nullptr);
    // The square a star's dot may touch.
    [[nodiscard]] static QRect starSquare(const QRectF& frame, const StarPoint& star);

    // What a frame changes within `frame`: every star's square (they twinkle all the time),
    // and the shooting star's streak at time t (an empty rect when none flies).
    [[nodiscard]] static QRegion starsDamage(const QRectF& frame, const QList<StarPoint>& stars);
    [[nodiscard]] static QRect meteorDamage(const QRectF& frame, double brightness, double t);

    // Asks a widget showing a star field to repaint what a frame at time t changes: the
    // stars' squares, kept for the widget's size, and the streak where it was and where it is.
    class Frames {
    public:
        void frame(QWidget& widget, const QList<StarPoint>& stars, double brightness, double t);

    private:
        QSize m_size;
        QRegion m_stars;
        QRect m_lastMeteor;
    };

protected:
    void paintEvent(QPaintEvent* event) override;
    void frame() override;

private:
    double m_brightness;
    QList<StarPoint> m_stars;
    Frames m_frames;
};
