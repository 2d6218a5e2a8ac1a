#pragma once

#include <QAbstractButton>
#include <QPointer>

class QPainter;
class QVariantAnimation;

// A 16-point selection box bound to a caller's Bool: `on` ticks it, `mixed` (some but not
// all children selected) shows a minus while it is not on. A tap sets `on` to the opposite
// of its current value and announces it; what `mixed` means is the caller's business.
class CheckBox : public QAbstractButton {
    Q_OBJECT

public:
    explicit CheckBox(bool on = false, bool mixed = false, QWidget* parent = nullptr);

    [[nodiscard]] bool on() const { return m_on; }
    [[nodiscard]] bool mixed() const { return m_mixed; }
    // Sets the shown state from the caller's value, without announcing it.
    void setOn(bool on);
    void setMixed(bool mixed);

    // Whether the box is filled (on or mixed).
    [[nodiscard]] bool lit() const { return m_on || m_mixed; }
    // The symbol shown inside: "checkmark" when on, "minus" when only mixed, none else.
    [[nodiscard]] QString mark() const;

    [[nodiscard]] QSize sizeHint() const override { return { 16, 16 }; }
    [[nodiscard]] QSize minimumSizeHint() const override { return { 16, 16 }; }

    static constexpr double side = 16;
    // How long the fill takes to follow a tap.
    static constexpr double easeSeconds = 0.15;

    // Draws a box into `box` (side × side) anywhere, for lists that paint their rows: `mark`
    // as mark() gives it, `lit` how far the fill has come (0 … 1).
    static void paint(QPainter& painter, const QRectF& box, const QString& mark, double lit, bool rightToLeft);

signals:
    // The new value after a tap.
    void toggledOn(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tap();
    void settle();
    void animateTo(double lit);

    bool m_on;
    bool m_mixed;
    double m_lit; // 0 … 1, the fill's progress
    QPointer<QVariantAnimation> m_animation;
};
