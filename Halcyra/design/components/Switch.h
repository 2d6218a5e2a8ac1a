#pragma once

#include <QAbstractButton>
#include <QPointer>

class QPainter;
class QVariantAnimation;

// An on/off switch in the small size: a capsule track, the accent while on and faint while
// off, with a white knob that slides to the trailing end when on. A checkable button: a tap
// flips it and announces the new value through toggled() (the knob slides); setChecked()
// shows a value at once, announced the same way unless the caller blocks the signals (as it
// does to put the switch back after a change the caller could not make). Dimmed while
// disabled.
class Switch : public QAbstractButton {
    Q_OBJECT

public:
    explicit Switch(bool on = false, QWidget* parent = nullptr);

    // How far the knob is towards the on end, 0 … 1.
    [[nodiscard]] double position() const { return m_position; }

    [[nodiscard]] QSize sizeHint() const override { return { int(width), int(height) }; }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr double width = 30;
    static constexpr double height = 18;

    // Draws a switch into `track` anywhere: `position` as position() gives it.
    static void paint(QPainter& painter, const QRectF& track, double position, bool enabled, bool rightToLeft);

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
    void checkStateSet() override;
    void changeEvent(QEvent* event) override;

private:
    double m_position;
    QPointer<QVariantAnimation> m_animation;
};
