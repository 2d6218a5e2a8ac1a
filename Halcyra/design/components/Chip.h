#pragma once

#include "design/theme/DS.h"

#include <QWidget>

// A capsule tag: 10-point semibold text in a colour on a faint fill (12 %) and outline
// (20 %) of that colour.
class Chip : public QWidget {
    Q_OBJECT

public:
    explicit Chip(const QString& text, const QColor& color = DS::muted(), QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return m_text; }
    void setColor(const QColor& color);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
};
