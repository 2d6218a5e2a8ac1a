#include "core/WalkPool.h"

#include <deque>

#include <unistd.h>

struct WalkPool::Queue {
    std::mutex mutex;
    std::deque<std::unique_ptr<Job>> jobs;
    std::atomic<qsizetype> size { 0 }; // read without the lock to pass empty queues by
    std::atomic<bool> claimed { false };
};

namespace {

// The queue the current thread pushes to and takes from first, in the pool it belongs to.
struct Membership {
    const WalkPool* pool = nullptr;
    qsizetype queue = -1;
};
thread_local Membership t_member;

} // namespace

WalkPool& WalkPool::shared()
{
    // Asked once: the C library reads the count from a file at every call, and a folder of
    // thousands of children asks for the pool once per child.
    static const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    static WalkPool pool(cores);
    if (pool.m_owner == ::getpid())
        return pool;
    // A child made by fork() has none of the pool's threads, and may hold copies of locks
    // that were taken when it was made: it gets a pool of its own, left to the end of the
    // process (a forked child leaves through _exit, which destroys nothing).
    static WalkPool* forked = nullptr;
    if (!forked || forked->m_owner != ::getpid())
        forked = new WalkPool(cores);
    return *forked;
}

WalkPool::WalkPool(int threads)
    : m_owner(::getpid())
{
    const int count = std::max(1, threads);
    for (int i = 0; i < count + helperQueues + 1; ++i)
        m_queues.push_back(std::make_unique<Queue>());
    for (int i = 0; i < count; ++i)
        m_threads.emplace_back([this, i] { work(i); });
}

WalkPool::~WalkPool()
{
    {
        const std::lock_guard lock(m_sleep);
        m_stop = true;
    }
    m_workerWake.notify_all();
    m_helperWake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

qsizetype WalkPool::ownQueue() const
{
    return t_member.pool == this ? t_member.queue : -1;
}

void WalkPool::push(std::unique_ptr<Job> job, qsizetype queue)
{
    std::vector<std::unique_ptr<Job>> one;
    one.push_back(std::move(job));
    enqueue(std::move(one), queue);
}

void WalkPool::push(std::vector<std::unique_ptr<Job>> jobs)
{
    enqueue(std::move(jobs), -1);
}

void WalkPool::enqueue(std::vector<std::unique_ptr<Job>> jobs, qsizetype queue)
{
    if (jobs.empty())
        return;
    const qsizetype own = queue >= 0 && queue < qsizetype(m_queues.size()) ? queue
        : t_member.pool == this                                            ? t_member.queue
                                                                           : qsizetype(m_queues.size()) - 1;
    Queue& target = *m_queues[size_t(own)];
    const qint64 count = qint64(jobs.size());
    {
        const std::lock_guard lock(target.mutex);
        for (std::unique_ptr<Job>& job : jobs)
            target.jobs.push_back(std::move(job));
        target.size.store(qsizetype(target.jobs.size()), std::memory_order_relaxed);
    }
    // Sequentially consistent against the sleepers' own count-then-check, so a job is
    // never left queued while every thread sleeps.
    m_queued.fetch_add(count);
    if (m_idle.load() > 0) {
        const std::lock_guard lock(m_sleep);
        if (count == 1)
            m_workerWake.notify_one();
        else
            m_workerWake.notify_all();
    }
    if (m_waitingHelpers.load() > 0) {
        const std::lock_guard lock(m_sleep);
        m_helperWake.notify_all();
    }
}

std::unique_ptr<WalkPool::Job> WalkPool::take(qsizetype own, bool ownOnly)
{
    if (m_queued.load(std::memory_order_relaxed) <= 0)
        return {};
    const qsizetype count = qsizetype(m_queues.size());
    for (qsizetype i = 0; i < (ownOnly ? 1 : count); ++i) {
        const qsizetype index = (own + i) % count;
        Queue& queue = *m_queues[size_t(index)];
        if (queue.size.load(std::memory_order_relaxed) == 0)
            continue;
        const std::lock_guard lock(queue.mutex);
        if (queue.jobs.empty())
            continue;
        std::unique_ptr<Job> job;
        if (i == 0) { // our own: the newest, deepest folder
            job = std::move(queue.jobs.back());
            queue.jobs.pop_back();
        } else { // another's: the oldest, nearest its root, likely the most work
            job = std::move(queue.jobs.front());
            queue.jobs.pop_front();
        }
        queue.size.store(qsizetype(queue.jobs.size()), std::memory_order_relaxed);
        m_queued.fetch_sub(1);
        return job;
    }
    return {};
}

void WalkPool::work(qsizetype queue)
{
    t_member = { this, queue };
    for (;;) {
        if (std::unique_ptr<Job> job = take(queue)) {
            job->run();
            continue;
        }
        std::unique_lock lock(m_sleep);
        m_idle.fetch_add(1);
        m_workerWake.wait(lock, [this] { return m_stop || m_queued.load() > 0; });
        m_idle.fetch_sub(1);
        if (m_stop)
            return;
    }
}

qsizetype WalkPool::claimHelperQueue()
{
    const qsizetype first = qsizetype(m_threads.size());
    for (qsizetype i = first; i < first + helperQueues; ++i) {
        bool expected = false;
        if (m_queues[size_t(i)]->claimed.compare_exchange_strong(expected, true))
            return i;
    }
    return qsizetype(m_queues.size()) - 1; // every helper queue taken: share the last one
}

void WalkPool::helpUntil(const std::atomic<bool>& done, const std::function<void()>& first)
{
    const Membership outer = t_member;
    const bool nested = outer.pool == this;
    const qsizetype queue = nested ? outer.queue : claimHelperQueue();
    t_member = { this, queue };
    if (first)
        first();
    const Queue& own = *m_queues[size_t(queue)];
    while (!done.load()) {
        if (std::unique_ptr<Job> job = take(queue, !nested)) {
            job->run();
            continue;
        }
        std::unique_lock lock(m_sleep);
        m_waitingHelpers.fetch_add(1);
        // The count first: a push that raised it has stored the queue's size before.
        m_helperWake.wait(
            lock, [&] { return m_stop || done.load() || (m_queued.load() > 0 && (nested || own.size > 0)); });
        m_waitingHelpers.fetch_sub(1);
        if (m_stop)
            break;
    }
    t_member = outer;
    // Jobs of other walks still queued here stay; every thread takes from every queue.
    if (!nested && queue != qsizetype(m_queues.size()) - 1)
        m_queues[size_t(queue)]->claimed.store(false);
}

void WalkPool::wakeHelpers()
{
    if (m_waitingHelpers.load() > 0) {
        const std::lock_guard lock(m_sleep);
        m_helperWake.notify_all();
    }
}
