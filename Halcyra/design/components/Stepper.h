#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

// A number set in steps: its label (the number written into a text by the caller) and a
// pair of small "−" and "+" buttons. It holds a double as the caller gives it, never rounded
// or clamped for showing; only a press changes it, by one step, the result kept within the
// range (both ends included), and announces the new value. A button that could not move the
// value further is disabled. Greyed and unusable while disabled.
class Stepper : public QWidget {
    Q_OBJECT

public:
    using Format = std::function<QString(double)>;

    Stepper(double value, double lowest, double highest, double step, Format format, QWidget* parent = nullptr);

    [[nodiscard]] double value() const { return m_value; }
    // Shows `value` as it is, announcing nothing.
    void setValue(double value);
    // Writes the label again (the format's words may have changed).
    void refresh();

    [[nodiscard]] QString text() const;
    [[nodiscard]] QAbstractButton* minusButton() const { return m_minus; }
    [[nodiscard]] QAbstractButton* plusButton() const { return m_plus; }

    // The value a press of "+" (`up`) or "−" gives from `value`.
    [[nodiscard]] static double stepped(double value, double lowest, double highest, double step, bool up);

signals:
    // A press changed the value.
    void valueStepped(double value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void press(bool up);
    void sync();

    double m_value;
    double m_lowest;
    double m_highest;
    double m_step;
    Format m_format;
    QLabel* m_label;
    QAbstractButton* m_minus;
    QAbstractButton* m_plus;
};
