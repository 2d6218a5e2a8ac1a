#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

// The one clock of the animated visuals. Time is absolute, in seconds since 1 January 2001
// 00:00:00 UTC, kept as a double: a float has a step of 64 s at today's magnitudes and
// would freeze every animation. Every visual on screen reads the same clock, so copies move
// in step. Frame ticks are shared per rate and run only while someone is subscribed. One
// timer beats at the fastest rate asked for, and each rate's subscribers tick on the beats
// where their own interval has passed (24 a second on a 60 Hz beat: on two beats of five),
// so visuals at different rates repaint together: each window repaint and its transfer to
// the screen serve them all.
class AnimationClock : public QObject {
    Q_OBJECT

public:
    AnimationClock() = default;
    ~AnimationClock() override;

    // The clock the app's visuals use unless they are given another.
    static AnimationClock& shared();

    // The current time: the system's, or the frozen one.
    [[nodiscard]] double now() const;

    // Stops the clock at `t` (tests, screenshots); `release` lets it run again.
    void freeze(double t);
    void release();
    [[nodiscard]] bool frozen() const { return m_frozen; }

    // Seconds since the reference date, from the system clock.
    [[nodiscard]] static double systemNow();

    // Calls `tick` at most `fps` times a second until `owner` unsubscribes or is destroyed.
    // Subscribing again replaces the earlier subscription of the same owner.
    void subscribe(QObject* owner, int fps, std::function<void()> tick);
    void unsubscribe(QObject* owner);
    [[nodiscard]] int subscribers() const;
    [[nodiscard]] bool subscribed(const QObject* owner) const;

    // The timer interval for a rate: the minimum interval rounded up to whole milliseconds.
    [[nodiscard]] static int intervalFor(int fps);

private:
    struct Rate {
        QHash<QObject*, std::function<void()>> ticks;
        qint64 due = 0; // when it ticks next, on m_elapsed
    };
    void beat();
    void fire(Rate& rate);
    void retime();

    QTimer m_beat;
    QElapsedTimer m_elapsed;
    std::map<int, std::unique_ptr<Rate>> m_rates;
    QHash<QObject*, QMetaObject::Connection> m_watched;
    double m_fixed = 0;
    bool m_frozen = false;
};
