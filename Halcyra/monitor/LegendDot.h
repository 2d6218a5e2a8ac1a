#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A legend entry under a graph: a 6-point dot in the series colour and a 10-point muted
// caption, on one line (the caption is cut at its end when the row is too narrow). The dot
// sits at the leading side. GUI thread.
class LegendDot : public QWidget {
    Q_OBJECT

public:
    LegendDot(const QColor& color, const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setColor(const QColor& color);
    [[nodiscard]] const QString& text() const { return m_text; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    static constexpr double dot = 6;
    static constexpr double spacing = 5;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QString m_text;
};
