#pragma once

#include "core/WalkPool.h"

#include <condition_variable>
#include <memory>
#include <mutex>

// Holds every walker thread of the process in a job of its own until released, as a sizing
// that never ends would (a whole disk, a dead mount): a walk queued meanwhile is not touched
// by the pool. The constructor returns once every thread is held.
class HeldPool {
public:
    HeldPool()
        : m_gate(std::make_shared<Gate>())
    {
        WalkPool& pool = WalkPool::shared();
        for (int i = 0; i < pool.threadCount(); ++i)
            pool.push(std::make_unique<Hold>(m_gate));
        std::unique_lock lock(m_gate->mutex);
        m_gate->changed.wait(lock, [&] { return m_gate->held == pool.threadCount(); });
    }
    ~HeldPool() { release(); }
    HeldPool(const HeldPool&) = delete;
    HeldPool& operator=(const HeldPool&) = delete;

    void release()
    {
        const std::lock_guard lock(m_gate->mutex);
        m_gate->open = true;
        m_gate->changed.notify_all();
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int held = 0;
        bool open = false;
    };

    class Hold final : public WalkPool::Job {
    public:
        explicit Hold(std::shared_ptr<Gate> gate)
            : m_gate(std::move(gate))
        { }
        void run() override
        {
            std::unique_lock lock(m_gate->mutex);
            ++m_gate->held;
            m_gate->changed.notify_all();
            m_gate->changed.wait(lock, [&] { return m_gate->open; });
        }

    private:
        std::shared_ptr<Gate> m_gate;
    };

    std::shared_ptr<Gate> m_gate;
};
