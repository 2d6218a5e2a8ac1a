#pragma once

#include "design/paint/BlurLayer.h"
#include "design/theme/DS.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// A 270-degree ring gauge: a faint track from the lower left over the top to the lower
// right, and over it the value arc in a colour with a soft glow. A short stub always shows,
// also for 0, negative values and values that are not numbers. Changes of the fraction
// animate (ease-out, 0.8 s).
class ArcGauge : public QWidget {
    Q_OBJECT

public:
    explicit ArcGauge(
        double fraction = 0, const QColor& color = DS::primary(), double lineWidth = 7, QWidget* parent = nullptr);

    void setFraction(double fraction);
    void setColor(const QColor& color);
    [[nodiscard]] double fraction() const { return m_fraction; }
    // The fraction currently drawn (moves towards `fraction` while animating).
    [[nodiscard]] double shown() const { return m_shown; }

    // The part of the full circle the value arc covers: min(fraction, 1)·0.75, or 0.00375
    // below 0.005 and for a value that is not a number.
    [[nodiscard]] static double trim(double fraction);

    static void paint(QPainter& painter, const QRectF& frame, double fraction, const QColor& color, double lineWidth,
        BlurLayer* glow);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction;
    double m_shown;
    QColor m_color;
    double m_lineWidth;
    BlurLayer m_glow;
    QPointer<QVariantAnimation> m_animation;
};
