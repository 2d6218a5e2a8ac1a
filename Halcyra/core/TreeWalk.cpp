#include "core/TreeWalk.h"

#include "core/FolderFd.h"
#include "core/WalkPool.h"
#include "platform/FileTree.h"
#include "platform/MountPoints.h"
#include "platform/PathCodec.h"

#include <QPair>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace TreeWalk {
namespace {

// One item being measured: the bytes found so far and the folders still to read.
struct Measure {
    explicit Measure(WalkPool& walkers)
        : pool(walkers)
    { }

    WalkPool& pool;
    std::once_flag budget; // taken when the walk first wants to keep a folder open
    std::atomic<qint64> bytes { 0 };
    std::atomic<qint64> pending { 1 };
    std::function<void(qint64)> done;
    qsizetype home = -1; // the queue of the thread waiting on the answer, which runs its jobs
    Stop stop; // none for a walk that always goes to its end
    // The mounts below the item, from the table taken when the walk began: set while the item
    // itself is read, before any of its folders is queued.
    Platform::MountPoints::Fence fence;

    [[nodiscard]] bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }

    void finishOne()
    {
        if (pending.fetch_sub(1, std::memory_order_acq_rel) == 1)
            done(bytes.load(std::memory_order_relaxed));
    }
};

// A folder whose sub-folders wait to be read. It stays open while the budget allows; a
// folder that could not stay open keeps its parent instead, to be reached from there.
struct Folder {
    std::shared_ptr<Folder> parent; // only while this folder is not open
    QByteArray name;
    DIR* dir = nullptr;
    bool reserved = false; // holds one descriptor of the budget

    ~Folder()
    {
        if (dir)
            ::closedir(dir);
        if (reserved)
            FolderFd::release();
        // A long chain of closed folders would otherwise unwind recursively.
        std::shared_ptr<Folder> up = std::move(parent);
        while (up && up.use_count() == 1)
            up = std::move(up->parent);
    }
};

class ReadFolder final : public WalkPool::Job {
public:
    // The item at `path` itself, with the table of mounts of the walk.
    ReadFolder(QByteArray path, std::shared_ptr<Measure> measure, std::shared_ptr<const Platform::MountPoints> mounts)
        : m_name(std::move(path))
        , m_measure(std::move(measure))
        , m_mounts(std::move(mounts))
    { }
    // The sub-folder `name` of `parent`; `relative` is its path from the item when mounts lie
    // below it.
    ReadFolder(std::shared_ptr<Folder> parent, QByteArray name, std::shared_ptr<Measure> measure,
        std::optional<QByteArray> relative)
        : m_parent(std::move(parent))
        , m_name(std::move(name))
        , m_measure(std::move(measure))
        , m_relative(std::move(relative))
    { }

    void run() override
    {
        DIR* dir = m_measure->stopped() ? nullptr : open();
        if (dir)
            read(dir);
        m_parent.reset();
        m_measure->finishOne();
    }

private:
    DIR* open()
    {
        int fd = -1;
        if (!m_parent) {
            fd = ::open(m_name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        } else if (m_parent->dir) {
            fd = FolderFd::openChild(::dirfd(m_parent->dir), m_name);
        } else {
            QList<QByteArray> names { m_name };
            const Folder* anchor = m_parent.get();
            for (; !anchor->dir; anchor = anchor->parent.get())
                names.prepend(anchor->name);
            fd = FolderFd::openBelow(::dirfd(anchor->dir), names);
        }
        if (fd < 0)
            return nullptr;
        DIR* dir = ::fdopendir(fd);
        if (!dir)
            ::close(fd);
        return dir;
    }

    void read(DIR* dir)
    {
        auto folder = std::make_shared<Folder>();
        folder->name = m_name;
        const int fd = ::dirfd(dir);
        if (!m_parent && m_mounts) { // the item itself: where the mounts below it are
            m_measure->fence = m_mounts->below(fd);
            if (!m_measure->fence.isEmpty())
                m_relative = QByteArray();
        }
        const Platform::MountPoints::Fence& fence = m_measure->fence;
        const bool leads = m_relative && fence.leadsToMounts(*m_relative);
        qint64 bytes = 0;
        bool decided = false;
        QList<QPair<QByteArray, std::optional<QByteArray>>> later;
        while (const dirent* entry = ::readdir(dir)) {
            if (m_measure->stopped())
                break; // a folder of a million files is no reason to go on
            if (Platform::isDotOrDotDot(entry->d_name))
                continue;
            // A mount point is not even looked at: asking it anything may never return.
            std::optional<QByteArray> relative;
            if (leads) {
                relative = Platform::MountPoints::Fence::join(*m_relative, QByteArray(entry->d_name));
                if (fence.isMountPoint(*relative))
                    continue;
                if (!fence.leadsToMounts(*relative))
                    relative.reset();
            }
            unsigned char type = entry->d_type;
            if (type == DT_REG || type == DT_UNKNOWN) {
                struct stat st { };
                if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                if (S_ISREG(st.st_mode))
                    bytes += qint64(st.st_blocks) * 512;
                type = S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
            }
            if (type != DT_DIR)
                continue;
            if (!decided) {
                decided = true;
                keepOpen(*folder, dir);
            }
            if (folder->dir)
                queue(folder, QByteArray(entry->d_name), std::move(relative));
            else
                later.append({ QByteArray(entry->d_name), std::move(relative) });
        }
        m_measure->bytes.fetch_add(bytes, std::memory_order_relaxed);
        if (folder->dir)
            return; // closed by the last sub-folder that opens from it
        ::closedir(dir);
        if (later.isEmpty())
            return;
        folder->parent = m_parent; // reached again from the nearest open ancestor
        for (auto& [name, relative] : later)
            queue(folder, name, std::move(relative));
    }

    // The item itself always stays open while its sub-folders wait: every folder below
    // can be reached again from it.
    void keepOpen(Folder& folder, DIR* dir)
    {
        const bool root = !m_parent;
        if (!root) {
            std::call_once(m_measure->budget, FolderFd::refreshBudget);
            if (!FolderFd::reserve())
                return;
        }
        folder.dir = dir;
        folder.reserved = !root;
        m_parent.reset(); // this folder is now the anchor of everything below it
    }

    void queue(const std::shared_ptr<Folder>& folder, QByteArray name, std::optional<QByteArray> relative)
    {
        m_measure->pending.fetch_add(1, std::memory_order_relaxed);
        m_measure->pool.push(
            std::make_unique<ReadFolder>(folder, std::move(name), m_measure, std::move(relative)), m_measure->home);
    }

    std::shared_ptr<Folder> m_parent;
    QByteArray m_name;
    std::shared_ptr<Measure> m_measure;
    std::shared_ptr<const Platform::MountPoints> m_mounts; // the item itself only
    std::optional<QByteArray> m_relative; // from the item, for a folder with mounts below
};

// What an item that is not a folder takes itself; nothing when it is a folder.
std::optional<qint64> sizeOfNonFolder(const QByteArray& path)
{
    struct stat st { };
    if (::lstat(path.constData(), &st) != 0)
        return 0;
    if (S_ISDIR(st.st_mode))
        return std::nullopt;
    return qint64(st.st_blocks) * 512;
}

// The items of one sizeEach(), handed to the walkers one at a time as they ask: however many
// there are, only a few jobs wait in the pool for them, so a measuring that waits its turn
// behind other walks (or that nobody wants any more) holds next to nothing meanwhile.
class Items final : public Sizing {
public:
    Items(WalkPool& walkers, QStringList list, Done report, Stop stopping,
        std::shared_ptr<const Platform::MountPoints> table)
        : pool(walkers)
        , stop(std::move(stopping))
        , mounts(std::move(table))
        , count(list.size())
        , m_paths(std::move(list))
        , m_done(std::move(report))
    { }

    void cancel() override
    {
        QStringList paths;
        Done done;
        {
            std::unique_lock lock(m_mutex);
            paths.swap(m_paths);
            done.swap(m_done);
            next.store(count); // the walkers take none of the rest
            // A report under way on another thread ends first, so that none comes after this
            // returns.
            if (t_reporting != this) {
                m_idle.wait(lock, [&] { return m_reporting == 0; });
                return;
            }
            // From within `done`, neither this report nor another one cancelling from within
            // its own `done` can be waited for: that one waits in turn. Every such caller goes
            // once all the reports under way are such callers.
            ++m_cancelling;
            const quint64 round = m_rounds;
            settle();
            m_idle.wait(lock, [&] { return m_rounds != round; });
            --m_cancelling;
        }
    }

    // The item's path, unless the measuring was cancelled.
    [[nodiscard]] std::optional<QByteArray> path(qsizetype index)
    {
        const std::lock_guard lock(m_mutex);
        if (m_paths.isEmpty())
            return std::nullopt;
        return Platform::encodePath(m_paths[index]);
    }

    void report(qsizetype index, qint64 bytes)
    {
        {
            Done done;
            {
                const std::lock_guard lock(m_mutex);
                if (!m_done)
                    return;
                done = m_done;
                ++m_reporting;
            }
            // Called outside the lock: other walkers report meanwhile.
            const Items* const outer = std::exchange(t_reporting, this);
            done(index, bytes);
            t_reporting = outer;
        } // this copy of `done` goes before a waiting cancel() may return
        {
            const std::lock_guard lock(m_mutex);
            --m_reporting;
            settle();
        }
        m_idle.notify_all();
    }

    [[nodiscard]] bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }

    WalkPool& pool;
    const Stop stop;
    const std::shared_ptr<const Platform::MountPoints> mounts; // one table for all the items
    const qsizetype count;
    std::atomic<qsizetype> next { 0 };

private:
    // Lets the callers of cancel() from within `done` go once nothing else is under way. Under
    // the lock.
    void settle()
    {
        if (m_cancelling > 0 && m_reporting == m_cancelling) {
            ++m_rounds;
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_idle; // m_reporting fell, or m_rounds rose
    QStringList m_paths; // empty once cancelled, as is m_done
    Done m_done;
    int m_reporting = 0; // reports under way
    int m_cancelling = 0; // of them, those in cancel() from within `done`
    quint64 m_rounds = 0; // how often those were let go
    // The measuring whose `done` this thread is in, if any.
    static thread_local const Items* t_reporting;
};

thread_local const Items* Items::t_reporting = nullptr;

// Takes the next item of a sizeEach() and walks it.
class NextItem final : public WalkPool::Job {
public:
    explicit NextItem(std::shared_ptr<Items> items)
        : m_items(std::move(items))
    { }

    void run() override
    {
        Items& items = *m_items;
        for (;;) {
            const qsizetype index = items.next.fetch_add(1);
            if (index >= items.count)
                return;
            if (items.stopped()) { // the rest report at once, none of them read
                walk(index);
                continue;
            }
            // Handed on before this item is read: an idle walker takes the next one
            // meanwhile, or this thread does once the item's own folders are done.
            if (index + 1 < items.count)
                items.pool.push(std::make_unique<NextItem>(m_items));
            walk(index);
            return;
        }
    }

private:
    void walk(qsizetype index)
    {
        const std::optional<QByteArray> path = m_items->path(index);
        if (!path)
            return;
        const QByteArray& bytes = *path;
        if (m_items->mounts->isUnwalkable(bytes)) {
            m_items->report(index, 0);
            return;
        }
        auto measure = std::make_shared<Measure>(m_items->pool);
        measure->stop = m_items->stop;
        measure->done = [items = m_items, index, bytes](qint64 total) {
            const auto own = sizeOfNonFolder(bytes);
            items->report(index, own ? *own : total);
        };
        ReadFolder(bytes, std::move(measure), m_items->mounts).run();
    }

    std::shared_ptr<Items> m_items;
};

} // namespace

qint64 size(const QString& path, Stop stop)
{
    const QByteArray bytes = Platform::encodePath(path);
    const auto mounts = Platform::MountPoints::current();
    if (mounts->isUnwalkable(bytes))
        return 0;
    if (const auto own = sizeOfNonFolder(bytes))
        return *own;
    auto measure = std::make_shared<Measure>(WalkPool::shared());
    measure->stop = std::move(stop);
    WalkPool& pool = measure->pool;
    std::atomic<bool> finished { false };
    qint64 result = 0;
    // Nothing of this frame may be touched once `finished` is set: it returns at once.
    measure->done = [&result, &finished, pool = &pool](qint64 total) {
        result = total;
        finished.store(true);
        pool->wakeHelpers();
    };
    // The top folder is read here: a folder without sub-folders never reaches the pool. Its
    // sub-folders, and theirs, wait in this thread's queue, so it runs them itself while the
    // pool is busy elsewhere.
    pool.helpUntil(finished, [&] {
        measure->home = pool.ownQueue();
        ReadFolder(bytes, measure, mounts).run();
    });
    return result;
}

std::shared_ptr<Sizing> sizeEach(const QStringList& paths, Done done, Stop stop)
{
    auto items = std::make_shared<Items>(
        WalkPool::shared(), paths, std::move(done), std::move(stop), Platform::MountPoints::current());
    // Enough to keep every walker busy; all at once, so a folder of thousands of children
    // wakes the walkers once.
    std::vector<std::unique_ptr<WalkPool::Job>> jobs;
    const qsizetype first = std::min<qsizetype>(paths.size(), items->pool.threadCount());
    for (qsizetype i = 0; i < first; ++i)
        jobs.push_back(std::make_unique<NextItem>(items));
    if (!jobs.empty())
        items->pool.push(std::move(jobs));
    return items;
}

} // namespace TreeWalk
