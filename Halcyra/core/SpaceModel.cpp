#include "core/SpaceModel.h"

#include "core/FS.h"
#include "core/MainThread.h"
#include "core/PathNames.h"
#include "core/TreeWalk.h"

#include <QHash>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

namespace {

qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Gathers the sizes of one measuring as they come in and hands them to the GUI thread in
// batches: at most one every 0.35 s while they keep coming, then the rest, then the end.
class Batches {
public:
    Batches(QPointer<SpaceModel> model, QUuid token, QStringList children, SpaceModel::Clock clock)
        : m_model(std::move(model))
        , m_token(token)
        , m_children(std::move(children))
        , m_clock(std::move(clock))
        , m_left(m_children.size())
        , m_mark(m_clock())
    { }

    void add(qsizetype index, qint64 bytes)
    {
        constexpr qint64 interval = 350'000'000;
        // Handing over under the lock keeps the batches, and the end, in order.
        const std::lock_guard lock(m_mutex);
        m_batch.append({ m_children[index], bytes });
        --m_left;
        const qint64 now = m_clock();
        if (now - m_mark > interval) {
            m_mark = now;
            handOver();
        }
        if (m_left == 0) {
            handOver();
            MainThread::post(m_model, [token = m_token](SpaceModel& model) { model.finishMeasuring(token); });
        }
    }

private:
    void handOver()
    {
        MainThread::post(m_model,
            [batch = std::exchange(m_batch, {}), token = m_token](SpaceModel& model) { model.apply(batch, token); });
    }

    std::mutex m_mutex;
    const QPointer<SpaceModel> m_model;
    const QUuid m_token;
    const QStringList m_children;
    const SpaceModel::Clock m_clock;
    qsizetype m_left;
    qint64 m_mark;
    SpaceModel::Results m_batch;
};

} // namespace

SpaceModel::SpaceModel(QObject* parent, Clock clock)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : Clock(steadyNanoseconds))
    , m_current(FS::home())
{ }

SpaceModel::~SpaceModel()
{
    // Its items still report, into nothing: a page holds one folder, so what a page left
    // behind holds is one list at most.
    m_stop->store(true);
}

void SpaceModel::setCurrent(QString folder)
{
    m_current = std::move(folder);
    emit currentChanged();
}

void SpaceModel::setEntries(Entries entries)
{
    m_entries = std::move(entries);
    emit entriesChanged();
    emit selectedTotalChanged();
}

void SpaceModel::setLoading(bool loading)
{
    m_loading = loading;
    emit loadingChanged();
}

void SpaceModel::setHistory(QStringList history)
{
    m_history = std::move(history);
    emit historyChanged();
}

void SpaceModel::setSelected(Selection selected)
{
    m_selected = std::move(selected);
    emit selectedChanged();
    emit selectedTotalChanged();
}

void SpaceModel::setHovered(OptionalText id)
{
    m_hovered = std::move(id);
    emit hoveredChanged();
}

void SpaceModel::setShowHidden(bool on)
{
    m_showHidden = on;
    emit showHiddenChanged();
}

void SpaceModel::open(const QString& folder, bool push)
{
    if (push && folder != m_current)
        setHistory(m_history + QStringList { m_current });
    setCurrent(folder);
    setSelected({});

    Entries entries;
    QStringList children;
    for (const FS::Child& child : FS::children(folder, m_showHidden)) {
        if (PathNames::lastComponent(child.path) == QLatin1String(".DS_Store"))
            continue;
        // The listing's own type: asking a link where it leads could hang the window on a
        // mount that never answers.
        entries.append({ child.path, -1, child.isDir });
        children.append(child.path);
    }
    setEntries(std::move(entries));
    setLoading(true);
    m_token = QUuid::createUuid();
    measure(children);
}

void SpaceModel::measure(const QStringList& children)
{
    // The folder shown before is let go of at once: folders opened one after the other while
    // the walkers are busy elsewhere must not each keep their list until the walkers come free.
    m_stop->store(true);
    if (m_sizing)
        m_sizing->cancel();
    m_sizing.reset();
    m_stop = std::make_shared<std::atomic<bool>>(false);
    if (children.isEmpty()) { // nothing to measure: the end comes all the same, later
        MainThread::post(QPointer(this), [token = m_token](SpaceModel& model) { model.finishMeasuring(token); });
        return;
    }
    auto batches = std::make_shared<Batches>(QPointer(this), m_token, children, m_clock);
    m_sizing = TreeWalk::sizeEach(
        children, [batches](qsizetype index, qint64 bytes) { batches->add(index, bytes); }, m_stop);
}

void SpaceModel::finishMeasuring(const QUuid& token)
{
    if (token != m_token)
        return; // a newer folder owns the entries and the loading flag
    Entries sorted = m_entries;
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const SizeEntry& a, const SizeEntry& b) { return a.size > b.size; });
    setEntries(std::move(sorted));
    setLoading(false);
}

void SpaceModel::back()
{
    if (m_history.isEmpty())
        return;
    QStringList history = m_history;
    const QString previous = history.takeLast();
    setHistory(std::move(history));
    open(previous, false);
}

void SpaceModel::toggle(const SizeEntry& entry)
{
    Selection selected = m_selected;
    if (!selected.remove(entry.id()))
        selected.insert(entry.id());
    setSelected(std::move(selected));
}

qint64 SpaceModel::total() const
{
    qint64 sum = 0;
    for (const SizeEntry& entry : m_entries)
        sum += std::max<qint64>(entry.size, 0);
    return sum;
}

qint64 SpaceModel::selectedTotal() const
{
    qint64 sum = 0;
    for (const SizeEntry& entry : m_entries) {
        if (m_selected.contains(entry.id()))
            sum += std::max<qint64>(entry.size, 0);
    }
    return sum;
}

void SpaceModel::apply(const Results& results, const QUuid& token)
{
    if (token != m_token || results.isEmpty())
        return;
    Entries entries = m_entries;
    QHash<QString, qsizetype> firstIndex;
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        firstIndex.insert(entries[i].url, i);
    for (const auto& [url, size] : results) {
        const auto found = firstIndex.constFind(url);
        if (found != firstIndex.constEnd())
            entries[*found].size = size;
    }
    setEntries(std::move(entries));
}
