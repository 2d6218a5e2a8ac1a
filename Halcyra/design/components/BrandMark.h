#pragma once

#include <QWidget>

// A small square logo: a rounded square with an accent gradient from the top-leading
// corner, crossed by a dark S-curve through three dots.
class BrandMark : public QWidget {
    Q_OBJECT

public:
    explicit BrandMark(double size = 26, QWidget* parent = nullptr);

    static void paint(QPainter& painter, const QRectF& frame, bool rightToLeft);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size;
};
