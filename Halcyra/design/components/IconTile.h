#pragma once

#include "design/theme/DS.h"

#include <QWidget>

// A system symbol on a tinted rounded square: the symbol at 0.42 of the side, semibold, on
// a fill of the colour at 14 % under a 1-point outline at 22 %, corners 0.28 of the side.
class IconTile : public QWidget {
    Q_OBJECT

public:
    explicit IconTile(
        const QString& symbol, double size = 28, const QColor& color = DS::primary(), QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    void setColor(const QColor& color);
    [[nodiscard]] const QString& symbol() const { return m_symbol; }

    [[nodiscard]] double symbolSize() const { return 0.42 * m_size; }
    [[nodiscard]] double cornerRadius() const { return 0.28 * m_size; }

    // Draws a tile into `frame` (a square) anywhere.
    static void paint(
        QPainter& painter, const QRectF& frame, const QString& symbol, const QColor& color, bool rightToLeft);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_size;
    QColor m_color;
};
