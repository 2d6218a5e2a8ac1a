#pragma once

#include "design/motion/AnimatedWidget.h"

class QPainter;

// The platform's small indeterminate progress indicator: eight spokes round a centre in the
// secondary text colour, the brightest stepping on by one spoke eight times a second and
// the others fading behind it. It asks for frames only while it is on screen.
class Spinner : public AnimatedWidget {
    Q_OBJECT

public:
    explicit Spinner(double size = 16, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;

    // Draws the indicator into the square `frame` as it is `t` seconds into its turn.
    static void paint(QPainter& painter, const QRectF& frame, double t);

    static constexpr int spokes = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size;
};
