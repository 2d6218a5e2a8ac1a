#pragma once

#include "design/theme/DS.h"

#include <QWidget>

class QPainter;

// A capsule tag: 10-point semibold text in a colour on a faint fill (12 %) and outline
// (20 %) of that colour.
class Chip : public QWidget {
    Q_OBJECT

public:
    explicit Chip(const QString& text, const QColor& color = DS::muted(), QWidget* parent = nullptr);

    void setText(const QString& text);
    void setColor(const QColor& color);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    // The size a chip of that text takes, and the chip drawn into `frame` anywhere, for lists
    // that paint their rows.
    [[nodiscard]] static QSizeF size(const QString& text);
    static void paint(QPainter& painter, const QRectF& frame, const QString& text, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
};
