#include "design/motion/AnimationClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// 2001-01-01T00:00:00Z in seconds since the Unix epoch.
constexpr double referenceDate = 978307200.0;

} // namespace

AnimationClock::~AnimationClock()
{
    for (auto it = m_watched.cbegin(); it != m_watched.cend(); ++it)
        disconnect(it.value());
}

AnimationClock& AnimationClock::shared()
{
    static AnimationClock clock;
    return clock;
}

double AnimationClock::systemNow()
{
    using namespace std::chrono;
    const auto since = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return double(since) / 1e6 - referenceDate;
}

double AnimationClock::now() const
{
    return m_frozen ? m_fixed : systemNow();
}

void AnimationClock::freeze(double t)
{
    m_fixed = std::isfinite(t) ? t : 0;
    m_frozen = true;
}

void AnimationClock::release()
{
    m_frozen = false;
}

int AnimationClock::intervalFor(int fps)
{
    if (fps <= 0)
        return 1000;
    return int(std::ceil(1000.0 / fps));
}

void AnimationClock::subscribe(QObject* owner, int fps, std::function<void()> tick)
{
    if (!owner || !tick)
        return;
    unsubscribe(owner);
    if (!m_elapsed.isValid()) {
        m_elapsed.start();
        m_beat.setTimerType(Qt::PreciseTimer);
        connect(&m_beat, &QTimer::timeout, this, &AnimationClock::beat);
    }
    auto& slot = m_rates[fps];
    if (!slot)
        slot = std::make_unique<Rate>();
    if (slot->ticks.isEmpty())
        slot->due = m_elapsed.elapsed() + intervalFor(fps);
    slot->ticks.insert(owner, std::move(tick));
    m_watched.insert(owner, connect(owner, &QObject::destroyed, this, [this, owner] { unsubscribe(owner); }));
    retime();
}

void AnimationClock::unsubscribe(QObject* owner)
{
    const auto watch = m_watched.find(owner);
    if (watch == m_watched.end())
        return;
    disconnect(watch.value());
    m_watched.erase(watch);
    for (auto& [fps, rate] : m_rates)
        rate->ticks.remove(owner);
    retime();
}

void AnimationClock::retime()
{
    int fastest = 0;
    for (const auto& [fps, rate] : m_rates) {
        if (!rate->ticks.isEmpty())
            fastest = std::max(fastest, fps);
    }
    if (fastest == 0) {
        m_beat.stop();
        return;
    }
    if (m_beat.interval() != intervalFor(fastest) || !m_beat.isActive())
        m_beat.start(intervalFor(fastest));
}

void AnimationClock::beat()
{
    // A rate ticks on the beat at or just before its time: half a beat early counts, so a
    // rate as fast as the beat ticks on every one.
    const qint64 now = m_elapsed.elapsed();
    const qint64 slack = m_beat.interval() / 2;
    for (auto& [fps, rate] : m_rates) {
        if (rate->ticks.isEmpty() || now + slack < rate->due)
            continue;
        const qint64 interval = intervalFor(fps);
        rate->due += interval;
        // After a stall (a long paint, a suspended process) it starts afresh rather than
        // catching up.
        if (rate->due + slack < now)
            rate->due = now + interval;
        fire(*rate);
    }
}

int AnimationClock::subscribers() const
{
    return int(m_watched.size());
}

bool AnimationClock::subscribed(const QObject* owner) const
{
    return m_watched.contains(const_cast<QObject*>(owner));
}

void AnimationClock::fire(Rate& rate)
{
    // A tick may unsubscribe its own or another owner; work on a copy of the list.
    const auto ticks = rate.ticks;
    for (auto it = ticks.cbegin(); it != ticks.cend(); ++it) {
        if (rate.ticks.contains(it.key()))
            it.value()();
    }
}
