#pragma once

#include "design/theme/DS.h"

#include <QList>
#include <QPointF>
#include <QWidget>

// A filled line chart of recent fractions, oldest first, spread evenly across the width;
// 0 sits on the bottom edge and 1 on the top one, with no scaling of its own.
class Sparkline : public QWidget {
    Q_OBJECT

public:
    explicit Sparkline(
        const QList<double>& values = {}, const QColor& color = DS::primary(), QWidget* parent = nullptr);

    void setValues(const QList<double>& values);
    void setColor(const QColor& color);

    // One point per value; a value below 0 or not a number lies on the bottom edge, one
    // above 1 on the top edge.
    [[nodiscard]] static QList<QPointF> points(const QList<double>& values, QSizeF size);

    static void paint(QPainter& painter, const QRectF& frame, const QList<double>& values, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<double> m_values;
    QColor m_color;
};
