#pragma once

#include <QWidget>

class QPainter;

// A 1-point hairline in DS::border, as wide as offered.
class RowDivider : public QWidget {
    Q_OBJECT

public:
    explicit RowDivider(QWidget* parent = nullptr);

    // The line drawn into `frame` anywhere, for lists that paint their rows.
    static void paint(QPainter& painter, const QRectF& frame);

protected:
    void paintEvent(QPaintEvent* event) override;
};
