#include "design/motion/AnimationClock.h"

#include <chrono>
#include <cmath>

namespace {

// 2001-01-01T00:00:00Z in seconds since the Unix epoch.
constexpr double referenceDate = 978307200.0;

} // namespace

AnimationClock::~AnimationClock()
{
    for (auto it = watched_.cbegin(); it != watched_.cend(); ++it)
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
    return frozen_ ? fixed_ : systemNow();
}

void AnimationClock::freeze(double t)
{
    fixed_ = std::isfinite(t) ? t : 0;
    frozen_ = true;
}

void AnimationClock::release()
{
    frozen_ = false;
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
    auto& slot = rates_[fps];
    if (!slot) {
        slot = std::make_unique<Rate>();
        slot->timer.setTimerType(Qt::PreciseTimer);
        slot->timer.setInterval(intervalFor(fps));
        Rate* rate = slot.get();
        connect(&slot->timer, &QTimer::timeout, this, [this, rate] { fire(*rate); });
    }
    slot->ticks.insert(owner, std::move(tick));
    if (!slot->timer.isActive())
        slot->timer.start();
    watched_.insert(owner, connect(owner, &QObject::destroyed, this, [this, owner] { unsubscribe(owner); }));
}

void AnimationClock::unsubscribe(QObject* owner)
{
    const auto watch = watched_.find(owner);
    if (watch == watched_.end())
        return;
    disconnect(watch.value());
    watched_.erase(watch);
    for (auto& [fps, rate] : rates_) {
        if (rate->ticks.remove(owner) && rate->ticks.isEmpty())
            rate->timer.stop();
    }
}

int AnimationClock::subscribers() const
{
    return int(watched_.size());
}

bool AnimationClock::subscribed(const QObject* owner) const
{
    return watched_.contains(const_cast<QObject*>(owner));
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
