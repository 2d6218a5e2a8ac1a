#pragma once

#include "design/motion/AnimatedWidget.h"
#include "design/motion/Easing.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

// A line of text that shows a number and rolls the characters that change when the number
// does, as an odometer: a rising value sends the old characters up and out and brings the
// new ones in from below (a falling one the other way), fading as they go, while the
// characters that stay slide to their new places. The text is laid out and shaped whole,
// so any script and direction keep their joins and order. Used for amounts that grow while
// they are watched (the celebration's total, the scan's running total). Main thread.
class RollingNumber : public AnimatedWidget {
    Q_OBJECT

public:
    // The text shown for a value.
    using Format = std::function<QString(double)>;

    RollingNumber(Format format, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    // Leading (the default) or centred within the widget.
    void setAlignment(Qt::Alignment alignment);

    // Shows `value` at once.
    void setValue(double value);
    // Rolls from what is shown to `value` over `seconds` eased by `curve`, from the clock
    // time `start` (now when not given); a roll under way ends where it was going first.
    void rollTo(double value, double seconds, CubicBezier curve = Ease::out, std::optional<double> start = {});

    [[nodiscard]] double value() const { return m_value; }
    [[nodiscard]] QString text() const { return m_to; }

    // The line at a moment: the texts rolled from and to, how far the roll has gone (0…1,
    // eased) and whether the value rose.
    struct Roll {
        QString from;
        QString to;
        double progress = 1;
        bool rising = true;
    };
    [[nodiscard]] Roll rollAt(double t) const;

    // Draws a roll into `frame`, the line centred vertically.
    static void paint(QPainter& painter, const QRectF& frame, const Roll& roll, const QFont& font, const QColor& color,
        Qt::Alignment alignment, Qt::LayoutDirection direction);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void frame() override;

private:
    Format m_format;
    QFont m_font;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeading;
    double m_value = 0;
    QString m_from;
    QString m_to;
    bool m_rising = true;
    double m_start = 0;
    double m_seconds = 0;
    CubicBezier m_curve = Ease::out;
};
