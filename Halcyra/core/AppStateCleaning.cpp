// The store's junk scan and its cleaning routine, through which every deletion of the app
// goes.
#include "core/AppState.h"

#include "core/Defaults.h"
#include "core/MainThread.h"
#include "core/Sound.h"
#include "core/Sweeper.h"
#include "core/WaitingWork.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

// Runs the junk scan on a worker thread and brings its progress and result back to the store
// through main-thread posts. It also sends each selected junk item through perform, which is the
// shared deletion path. A second scanJunk call while a scan is running does nothing. Progress
// posts add to a live byte total, and publishJunk lowers the scanning state 400 ms after the
// result arrives. perform runs the cleaner as waiting work and ends in finishPerform on the main
// thread. finishPerform counts what was freed, reports failures, refreshes stats and then calls
// the caller's follow-up, such as pruneJunk.
void AppState::scanJunk()
{
    if (m_junkScanning)
        return;
    setJunkScanning(true);
    setJunkLive(0);
    setJunkCurrent(QString());
    Sound::play(QStringLiteral("scan_start"));

    // The worker holds only a QPointer to the store, which reads null once the store is destroyed;
    // it is handed to every MainThread::post.
    const QPointer<AppState> self(this);
    (void)QtConcurrent::run([self] {
        QList<JunkGroup> groups = Sweeper::scanJunk([self](const QString& title, qint64 bytes) {
            MainThread::post(self, [title, bytes](AppState& store) { store.applyJunkProgress(title, bytes); });
        });
        // Queued behind every progress report, so the groups never overtake them.
        MainThread::post(self, [groups = std::move(groups)](AppState& store) mutable {
            // The store is the timer's context, so the delayed publish is dropped if the store is
            // destroyed first; the delay keeps the scanning state visible briefly after the last
            // progress report.
            QTimer::singleShot(
                400, &store, [&store, groups = std::move(groups)]() mutable { store.publishJunk(std::move(groups)); });
        });
    });
}

void AppState::applyJunkProgress(const QString& title, qint64 bytes)
{
    setJunkCurrent(title);
    // Reports of zero or fewer bytes only change the title: reports of 100 and then 0 bytes leave
    // the live total at 100.
    if (bytes > 0)
        setJunkLive(m_junkLive + bytes);
}

void AppState::publishJunk(JunkGroups groups)
{
    setJunkGroups(std::move(groups));
    setJunkScanning(false);
    setJunkScanned(true);
    Sound::play(QStringLiteral("scan_done"));
}

void AppState::cleanJunk()
{
    QList<Cleaner::Entry> entries;
    // Only selected items are taken, and each takes its group's permanent flag, so one group is
    // deleted for good while another goes to the Trash. With nothing selected, perform still runs
    // on an empty list.
    for (const JunkGroup& group : m_junkGroups) {
        for (const JunkItem& item : group.items) {
            if (item.selected)
                entries.append({ item.url, group.permanent, item.size });
        }
    }
    const QPointer<AppState> self(this);
    // The follow-up runs after the background cleaning, by which time the store may be gone.
    perform(std::move(entries), [self] {
        if (self)
            self->pruneJunk();
    });
}

void AppState::pruneJunk()
{
    // Works on a copy and sets it once, so the change is announced once. Only items still on disk
    // stay, which are those that failed, and groups left empty are dropped.
    JunkGroups groups = m_junkGroups;
    for (JunkGroup& group : groups)
        group.items.removeIf([](const JunkItem& item) { return !FS::exists(item.url); });
    groups.removeIf([](const JunkGroup& group) { return group.items.isEmpty(); });
    setJunkGroups(std::move(groups));
}

void AppState::perform(QList<Cleaner::Entry> entries, std::function<void()> then)
{
    // Busy stays raised until finishPerform lowers it on the main thread.
    setBusy(true);
    const QPointer<AppState> self(this);
    // Waiting work: what the user may not remove is retried behind the password prompt.
    WaitingWork::start([self, entries = std::move(entries), then = std::move(then)]() mutable {
        // The stop flag lets the cleaner stop between entries when the waiting work is stopped.
        const Cleaner::Outcome outcome = Cleaner::clean(entries, WaitingWork::stopFlag());
        WaitingWork::post(
            self, [outcome, then = std::move(then)](AppState& store) { store.finishPerform(outcome, then); });
    });
}

void AppState::finishPerform(const Cleaner::Outcome& outcome, const std::function<void()>& then)
{
    setBusy(false);
    addFreed(outcome.freed);
    // Sound, celebration and last-clean time come only when some bytes were freed or trashed; a
    // run where every entry failed or vanished is not counted as a clean. Only deleted bytes go to
    // addFreed.
    if (outcome.freed + outcome.trashed > 0) {
        Sound::play(QStringLiteral("clean"));
        setCelebrate(Celebration { outcome.freed, outcome.trashed });
        Defaults::setLastClean(*Defaults::standard(), QDateTime::currentDateTimeUtc());
    }
    if (!outcome.failureNames.isEmpty())
        setMessage(Cleaner::failureMessage(outcome.failureNames));
    refreshStats();
    // The follow-up runs last, after the busy state, message and stats are updated.
    if (then)
        then();
}
