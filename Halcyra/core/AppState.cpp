/*
 * Implements the store's setters, derived figures and freed-total bookkeeping. Every setter goes
 * through publish, which assigns and emits even when the value is unchanged. Setters whose fields
 * feed a derived property also emit that property's signal. The freed total is read once at
 * construction, taken over from the older settings suite while the app's own settings lack it, and
 * written back on each addFreed.
 */
#include "core/AppState.h"

#include "core/Defaults.h"

#include <QtNumeric>

#include <algorithm>
#include <limits>

namespace {

// Keys shared by the migration below and storeTotalFreed; the older suite is read under the same
// names.
const QString totalFreedKey = QStringLiteral("totalFreed");
const QString lastCleanKey = QStringLiteral("lastClean");

// The freed total, taken over from the older suite while the app's own settings hold
// none: its total when above 0, its last clean date whatever its type. Repeated at every
// start until something writes "totalFreed".
qint64 initialTotalFreed()
{
    const auto standard = Defaults::standard();
    // Migration runs only while the key is absent. Once storeTotalFreed has written it, the older
    // suite is not read again.
    if (!standard->contains(totalFreedKey)) {
        const auto older = Defaults::olderSuite();
        // An older suite that cannot be read is skipped, and the app's own total, absent, is read
        // as whatever Defaults::totalFreed gives.
        if (older->status() == QSettings::NoError) {
            const qint64 olderTotal = Defaults::totalFreed(*older);
            // A total of 0 or less is not copied, so the key stays absent and the next start tries
            // the migration again.
            if (olderTotal > 0)
                standard->setValue(totalFreedKey, olderTotal);
            if (older->contains(lastCleanKey))
                standard->setValue(lastCleanKey, older->value(lastCleanKey));
        }
    }
    return Defaults::totalFreed(*standard);
}

} // namespace

// Every figure is taken synchronously on the constructing thread, including the settings access in
// initialTotalFreed.
AppState::AppState(QObject* parent)
    : QObject(parent)
    , m_disk(FS::disk())
    , m_mem(FS::memory())
    , m_fda(FS::hasFullDiskAccess())
    , m_totalFreed(initialTotalFreed())
{ }

void AppState::setSection(OptionalSection section)
{
    publish(m_section, section, &AppState::sectionChanged);
}

void AppState::setMessage(OptionalText message)
{
    publish(m_message, std::move(message), &AppState::messageChanged);
}

void AppState::setBusy(bool busy)
{
    publish(m_busy, busy, &AppState::busyChanged);
}

void AppState::setFda(bool fda)
{
    publish(m_fda, fda, &AppState::fdaChanged);
}

void AppState::setJunkGroups(JunkGroups groups)
{
    publish(m_junkGroups, std::move(groups), &AppState::junkGroupsChanged);
    // The groups feed junkSelectedTotal, trashWillEmpty and nebulaDensity, so all three are
    // announced after the groups themselves.
    announceJunkDerived();
}

void AppState::setJunkScanning(bool scanning)
{
    publish(m_junkScanning, scanning, &AppState::junkScanningChanged);
    // The scanning flag selects which formula nebulaDensity uses, so a change here changes the
    // density even when the byte counts stay the same.
    emit nebulaDensityChanged();
}

void AppState::setJunkScanned(bool scanned)
{
    publish(m_junkScanned, scanned, &AppState::junkScannedChanged);
    emit nebulaDensityChanged();
}

void AppState::setJunkLive(qint64 bytes)
{
    publish(m_junkLive, bytes, &AppState::junkLiveChanged);
    emit nebulaDensityChanged();
}

void AppState::setJunkCurrent(QString title)
{
    publish(m_junkCurrent, std::move(title), &AppState::junkCurrentChanged);
}

void AppState::setCelebrate(OptionalCelebration celebrate)
{
    publish(m_celebrate, celebrate, &AppState::celebrateChanged);
}

void AppState::setLargeFiles(LargeFiles files)
{
    publish(m_largeFiles, std::move(files), &AppState::largeFilesChanged);
    // The ticks inside the list decide largeSelectedTotal, so it is announced with every new list.
    emit largeSelectedTotalChanged();
}

void AppState::setLargeMin(qint64 bytes)
{
    publish(m_largeMin, bytes, &AppState::largeMinChanged);
}

void AppState::setAppFiles(JunkItems files)
{
    publish(m_appFiles, std::move(files), &AppState::appFilesChanged);
}

void AppState::announceJunkDerived()
{
    emit junkSelectedTotalChanged();
    emit trashWillEmptyChanged();
    emit nebulaDensityChanged();
}

double AppState::nebulaDensity() const
{
    // While scanning, 3e9 live bytes give 3e9 / 1.5e10 + 0.25 = 0.45, and the value reaches 1 at
    // 1.125e10 bytes. After a scan the base is 0.08, so 7.5e9 selected bytes give 0.58. Before any
    // scan the density is 0.5.
    if (m_junkScanning)
        return std::min(1.0, double(m_junkLive) / 1.5e10 + 0.25);
    if (m_junkScanned)
        return std::min(1.0, double(junkSelectedTotal()) / 1.5e10 + 0.08);
    return 0.5;
}

qint64 AppState::junkSelectedTotal() const
{
    qint64 sum = 0;
    for (const JunkGroup& group : m_junkGroups)
        sum += group.selectedTotal();
    return sum;
}

bool AppState::trashWillEmpty() const
{
    // Only the group whose id is "trash" counts, and only when something in it is ticked.
    return std::any_of(m_junkGroups.cbegin(), m_junkGroups.cend(),
        [](const JunkGroup& group) { return group.id == QLatin1String("trash") && group.selectedTotal() > 0; });
}

qint64 AppState::largeSelectedTotal() const
{
    qint64 sum = 0;
    for (const LargeFile& file : m_largeFiles)
        sum += file.selected ? file.size : 0;
    return sum;
}

void AppState::refreshStats()
{
    publish(m_disk, FS::disk(), &AppState::diskChanged);
    publish(m_mem, FS::memory(), &AppState::memChanged);
    publish(m_fda, FS::hasFullDiskAccess(), &AppState::fdaChanged);
}

void AppState::storeTotalFreed()
{
    Defaults::standard()->setValue(totalFreedKey, m_totalFreed);
}

void AppState::addFreed(qint64 bytes)
{
    // A total that would overflow stops at the largest count.
    qint64 total = 0;
    // For example, a total 10 below the largest count plus 20 bytes stops at the largest count. A
    // negative addition that overflows stops at the smallest count instead.
    if (qAddOverflow(m_totalFreed, bytes, &total))
        total = bytes > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    publish(m_totalFreed, total, &AppState::totalFreedChanged);
    // Written on every call, even for 0 bytes, so the key exists from then on and the migration
    // never runs again.
    storeTotalFreed();
}
