#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

// The threads that walk folder trees for every measurement of the process: one per core,
// started on first use and kept until the process ends. Work comes in small jobs (one
// folder each). A thread runs its own newest job first, so each walk goes deep and keeps
// few folders open; an idle thread takes the oldest job of another, so one big tree
// spreads over every core. A thread outside the pool that needs a result (helpUntil) runs
// the jobs of its own walk meanwhile, which all come back to its queue (push to it), and
// nothing else: it never sits waiting on a pool busy with other walks, nor walks a whole
// disk for another before its own answer. No job ever waits on another job, so the pool
// cannot deadlock however small it is.
class WalkPool {
public:
    class Job {
    public:
        virtual ~Job() = default;
        virtual void run() = 0;
    };

    // The pool of the process; ask once per walk.
    static WalkPool& shared();

    explicit WalkPool(int threads);
    ~WalkPool();
    WalkPool(const WalkPool&) = delete;
    WalkPool& operator=(const WalkPool&) = delete;

    // Queues a job; any thread. It joins `queue` when given (ownQueue() of the thread whose
    // walk it belongs to), else the queue of the pool thread (or helping one) pushing it.
    void push(std::unique_ptr<Job> job, qsizetype queue = -1);
    // Queues many jobs at once, as push() would one by one, waking the idle threads once.
    void push(std::vector<std::unique_ptr<Job>> jobs);

    // Runs `first`, then queued jobs, on the calling thread until `done` reads true: a
    // thread outside the pool only those of its own queue, a pool thread any. Whoever sets
    // `done` calls wakeHelpers() afterwards.
    void helpUntil(const std::atomic<bool>& done, const std::function<void()>& first = {});
    void wakeHelpers();

    // The queue the calling thread runs first while it works for this pool (in helpUntil or
    // as a pool thread); -1 otherwise.
    [[nodiscard]] qsizetype ownQueue() const;

    [[nodiscard]] int threadCount() const { return int(m_threads.size()); }
    // The jobs queued and not taken yet, of every walk.
    [[nodiscard]] qint64 queued() const { return m_queued.load(); }

private:
    struct Queue;
    static constexpr int helperQueues = 32;

    void enqueue(std::vector<std::unique_ptr<Job>> jobs, qsizetype queue);
    void work(qsizetype queue);
    // The newest job of queue `own`, else, unless `ownOnly`, the oldest of another.
    std::unique_ptr<Job> take(qsizetype own, bool ownOnly = false);
    qsizetype claimHelperQueue();

    const pid_t m_owner; // the process whose threads these are
    std::vector<std::unique_ptr<Queue>> m_queues; // pool threads, then helpers, then one shared
    std::vector<std::thread> m_threads;
    std::atomic<qint64> m_queued { 0 };
    std::atomic<int> m_idle { 0 };
    std::atomic<int> m_waitingHelpers { 0 };
    std::mutex m_sleep;
    std::condition_variable m_workerWake;
    std::condition_variable m_helperWake;
    bool m_stop = false;
};
