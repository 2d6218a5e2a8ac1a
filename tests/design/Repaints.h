#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>

class AnimationClock;
class QWidget;

// What a window repaints: the union of the regions of every paint event of the window and the
// widgets in it, in the window's coordinates, since it was made or cleared. Tests that ask how
// much of a window a frame costs.
class Repaints : public QObject {
public:
    explicit Repaints(QWidget* window);
    ~Repaints() override;

    void clear() { m_region = QRegion(); }
    [[nodiscard]] const QRegion& region() const { return m_region; }

    // The pixels of a region (its rectangles do not overlap).
    [[nodiscard]] static qint64 area(const QRegion& region);

    // Lets the window draw its first frames at time `t`, then records what it repaints while
    // the clock stands at `t + step`: every visual that reads `clock` at up to 24 frames a
    // second (and every faster one) has ticked at that time at least twice.
    QRegion oneStep(AnimationClock& clock, double t, double step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    QRegion m_region;
};
