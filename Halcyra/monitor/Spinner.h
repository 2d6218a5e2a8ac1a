#pragma once

#include "design/motion/AnimatedWidget.h"

#include <QColor>

// The small indeterminate spinner a busy control shows: twelve spokes round a centre, the
// brightest stepping on by one spoke twelve times a second. Steps only while shown. Clicks
// pass through. GUI thread.
class Spinner : public AnimatedWidget {
    Q_OBJECT

public:
    explicit Spinner(QWidget* parent = nullptr);

    static constexpr int spokes = 12;
    static constexpr int fps = 12;
    static constexpr double side = 16;

    // The spoke drawn brightest at time t.
    [[nodiscard]] static int leading(double t);
    // Draws the spinner centred in `frame` at time t.
    static void paint(QPainter& painter, const QRectF& frame, const QColor& color, double t);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
