#pragma once

#include "design/motion/AnimatedWidget.h"

#include <QColor>

class QPainter;

// The small spinning wheel that says a command is running: eight spokes round a centre, the
// brightest one turning once a second. It turns only while shown (the animation clock stops
// for it when hidden). GUI thread.
class ActivityIndicator : public AnimatedWidget {
    Q_OBJECT

public:
    explicit ActivityIndicator(QWidget* parent = nullptr);

    // One frame at time `t` (seconds) into `frame`, a square.
    static void paint(QPainter& painter, const QRectF& frame, double t, const QColor& color);

    static constexpr int side = 16;
    static constexpr int spokes = 8;
    static constexpr int fps = 12;

protected:
    void paintEvent(QPaintEvent* event) override;
};
