#pragma once

#include "design/theme/DS.h"

#include <QWidget>

// A thin level, 6 points high across the width it is given: a faint capsule track and,
// from the leading edge, a capsule fill of the fraction of the width in one colour. The
// fill never gets narrower than 3 points, so an empty level still shows a stub. GUI thread.
class LevelBar : public QWidget {
    Q_OBJECT

public:
    explicit LevelBar(double fraction = 0, const QColor& color = DS::primary(), QWidget* parent = nullptr);

    // Each repaints the bar when it changes what is drawn.
    void setFraction(double fraction);
    void setColor(const QColor& color);
    [[nodiscard]] double fraction() const { return m_fraction; }
    [[nodiscard]] const QColor& color() const { return m_color; }

    // The fill's width on a bar `width` wide: the fraction clamped to 0…1 (not a number
    // counts as 0) of the width, at least 3.
    [[nodiscard]] static double fillWidth(double fraction, double width);

    static void paint(QPainter& painter, const QRectF& frame, double fraction, const QColor& color, bool rightToLeft);

    static constexpr int thickness = 6;
    static constexpr double stub = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction;
    QColor m_color;
};
