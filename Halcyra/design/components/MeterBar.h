#pragma once

#include "design/theme/DS.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// A thin capsule meter, 6 points high: a faint track and, from the leading edge, a fill of
// the fraction of the width with a gradient from DS::primaryDeep at the leading end to the
// colour. A fraction below 0.01 (or not a number) still shows 1 %. Changes animate
// (ease-out, 0.7 s).
class MeterBar : public QWidget {
    Q_OBJECT

public:
    explicit MeterBar(double fraction = 0, const QColor& color = DS::primary(), QWidget* parent = nullptr);

    void setFraction(double fraction);
    void setColor(const QColor& color);
    [[nodiscard]] double fraction() const { return m_fraction; }

    // The filled part of the width: the fraction clamped to 0.01…1.
    [[nodiscard]] static double fill(double fraction);

    static constexpr int height = 6;

    static void paint(QPainter& painter, const QRectF& frame, double fraction, const QColor& color, bool rightToLeft);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction;
    double m_shown;
    QColor m_color;
    QPointer<QVariantAnimation> m_animation;
};
