// The store's large-file scan and the move of large files to the Trash.
#include "core/AppState.h"

#include "core/MainThread.h"
#include "core/Sound.h"
#include "core/Sweeper.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

// Each large-scan setter passes its field and change signal to publish.
void AppState::setLargeScanning(bool scanning)
{
    publish(m_largeScanning, scanning, &AppState::largeScanningChanged);
}

void AppState::setLargeScanned(bool scanned)
{
    publish(m_largeScanned, scanned, &AppState::largeScannedChanged);
}

void AppState::setLargeProgress(qint64 visited)
{
    publish(m_largeProgress, visited, &AppState::largeProgressChanged);
}

void AppState::scanLarge()
{
    // Raising the old flag stops the running scan at its next checkpoint and makes its late posts
    // stop matching m_largeFlag. The flag is dereferenced without a check, so the store must
    // always hold one.
    m_largeFlag->cancelled = true;
    const auto flag = std::make_shared<CancelFlag>();
    m_largeFlag = flag;
    setLargeScanning(true);
    setLargeProgress(0);
    setLargeFiles({});
    Sound::play(QStringLiteral("scan_start"));

    // The threshold is copied now, so changing m_largeMin during the scan does not affect this
    // scan.
    const qint64 minBytes = m_largeMin;
    const QPointer<AppState> self(this);
    (void)QtConcurrent::run([self, flag, minBytes] {
        LargeFiles files = Sweeper::scanLarge(minBytes, *flag, [self, flag](qint64 visited) {
            // A superseded scan's count must not show under the newer one.
            MainThread::post(self, [flag, visited](AppState& store) {
                if (store.m_largeFlag == flag)
                    store.setLargeProgress(visited);
            });
        });
        // The result is posted after every progress post; publishLarge discards it unless this
        // scan's flag is still current.
        MainThread::post(self,
            [flag, files = std::move(files)](AppState& store) mutable { store.publishLarge(flag, std::move(files)); });
    });
}

void AppState::publishLarge(const std::shared_ptr<CancelFlag>& flag, LargeFiles files)
{
    if (m_largeFlag != flag)
        return; // a newer scan owns the list
    setLargeFiles(std::move(files));
    setLargeScanning(false);
    setLargeScanned(true);
    Sound::play(QStringLiteral("scan_done"));
}

// The flag stays current, so the cancelled scan's result, whatever the scan returns, is still
// published and ends the scanning state.
void AppState::cancelLarge()
{
    m_largeFlag->cancelled = true;
}

void AppState::trashLarge()
{
    QList<Cleaner::Entry> entries;
    for (const LargeFile& file : m_largeFiles) {
        // Large files are always trashed, never deleted for good: every entry has permanent set to
        // false.
        if (file.selected)
            entries.append({ file.url, false, file.size });
    }
    const QPointer<AppState> self(this);
    perform(std::move(entries), [self] {
        if (!self)
            return;
        // Files that could not be moved still exist and stay listed with their selection.
        LargeFiles files = self->m_largeFiles;
        files.removeIf([](const LargeFile& file) { return !FS::exists(file.url); });
        self->setLargeFiles(std::move(files));
    });
}
