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

    // Draws the stars and the shooting star into `frame`, all multiplied by `opacity`.
    static void paint(QPainter& painter, const QRectF& frame, const QList<StarPoint>& stars, double brightness,
        double t, double opacity = 1);

    // What a frame at time t changes within `frame`: every star's square and the shooting
    // star's extent.
    [[nodiscard]] static QRegion damage(
        const QRectF& frame, const QList<StarPoint>& stars, double brightness, double t);
    [[nodiscard]] static QRegion meteorDamage(const QRectF& frame, double brightness, double t);

protected:
    void paintEvent(QPaintEvent* event) override;
    void frame() override;

private:
    double m_brightness;
    QList<StarPoint> m_stars;
    QRegion m_lastMeteor;
};
