#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// One line of the legend beside the menu-bar panel's dial: a dot in the orbit's colour, the
// title, the value at the trailing end (shrunk down to 70 % of its size before it is cut) and,
// under them, a small sub-line. GUI thread.
class DialLegend : public QWidget {
    Q_OBJECT

public:
    DialLegend(
        const QColor& color, const QString& title, const QString& value, const QString& sub, QWidget* parent = nullptr);

    void set(const QColor& color, const QString& value, const QString& sub);
    [[nodiscard]] const QColor& color() const { return m_color; }
    [[nodiscard]] const QString& title() const { return m_title; }
    [[nodiscard]] const QString& value() const { return m_value; }
    [[nodiscard]] const QString& sub() const { return m_sub; }

    static constexpr double dot = 7;
    static constexpr double minScale = 0.7;

    static void paint(QPainter& painter, const QRectF& frame, const QColor& color, const QString& title,
        const QString& value, const QString& sub, bool rightToLeft);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QString m_title;
    QString m_value;
    QString m_sub;
};
