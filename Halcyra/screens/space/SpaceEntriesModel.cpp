/*
 * Mirrors a SpaceModel's entries, selection and hover as a list model. It keeps copies of what the
 * views were last told, so each change signal can be compared against them. syncEntries resets
 * through relist when the list no longer lines up, and otherwise announces SizeRole on the changed
 * rows only. syncSelection and syncHover announce only the rows whose state flipped. Two lazy
 * caches hang off m_shown: m_rows maps ids to rows, and m_locked holds a per-row pick ban. relist
 * clears both.
 */
#include "screens/space/SpaceEntriesModel.h"

#include "core/FS.h"
#include "core/PathNames.h"
#include "core/SpaceModel.h"
#include "platform/Trash.h"
#include "screens/ListDiff.h"
#include "screens/space/SpacePaths.h"

#include <QDir>

namespace {

QString resolvedOrClean(const QString& path)
{
    // A path that cannot be resolved falls back to its cleaned text, so later prefix comparisons
    // still have something to work with.
    return FS::resolved(path).value_or(QDir::cleanPath(path));
}

} // namespace

SpaceEntriesModel::SpaceEntriesModel(SpaceModel& m, QObject* parent)
    : QAbstractListModel(parent)
    , m_m(m)
{
    relist();
    connect(&m_m, &SpaceModel::entriesChanged, this, &SpaceEntriesModel::syncEntries);
    connect(&m_m, &SpaceModel::selectedChanged, this, &SpaceEntriesModel::syncSelection);
    connect(&m_m, &SpaceModel::hoveredChanged, this, &SpaceEntriesModel::syncHover);
}

void SpaceEntriesModel::relist()
{
    // Outside the constructor, relist runs only between beginResetModel and endResetModel, so
    // views never read half-replaced lists.
    m_shown = m_m.entries();
    m_selected = m_m.selected();
    m_hovered = m_m.hovered();
    m_resolvedFolder = resolvedOrClean(m_m.current());
    m_trash = resolvedOrClean(Platform::trashFilesFolder());
    m_rows.clear();
    // One slot per row, all set to -1 (not decided), so each row's lock is worked out only when
    // first asked.
    m_locked = QList<qint8>(m_shown.size(), qint8(-1));
}

int SpaceEntriesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int SpaceEntriesModel::rowOf(const QString& id) const
{
    // The map is built on the first lookup after relist. Walking from the last row to the first
    // lets earlier rows overwrite later ones: an id at rows 2 and 5 maps to 2. With no rows, the
    // map stays empty and every id gives -1.
    if (m_rows.isEmpty() && !m_shown.isEmpty()) {
        m_rows.reserve(m_shown.size());
        // The first of equal paths, as the SpaceModel finds them.
        for (qsizetype row = m_shown.size() - 1; row >= 0; --row)
            m_rows.insert(m_shown[row].id(), int(row));
    }
    return m_rows.value(id, -1);
}

bool SpaceEntriesModel::locked(int row) const
{
    // A row outside the list counts as locked, so a stale row number can never be ticked.
    if (row < 0 || row >= m_locked.size())
        return true;
    if (m_locked[row] < 0)
        m_locked[row] = SpacePaths::locked(m_shown[row].url, m_resolvedFolder, m_trash) ? 1 : 0;
    return m_locked[row] == 1;
}

QVariant SpaceEntriesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const SizeEntry& shown = m_shown.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return PathNames::lastComponent(shown.url);
    case UrlRole:
        return shown.url;
    case SizeRole:
        return shown.size;
    case IsDirRole:
        return shown.isDir;
    case SelectedRole:
        // Selection and hover are looked up by the entry's id, not by row, so they survive
        // reordering within the SpaceModel's sets.
        return m_selected.contains(shown.id());
    case HoveredRole:
        return m_hovered == shown.id();
    case LockedRole:
        return locked(index.row());
    default:
        return {};
    }
}

void SpaceEntriesModel::syncEntries()
{
    // Paths name the folder too: the same paths in the same order are the same folder.
    const auto changed = ListDiff::changedRows(
        m_shown, m_m.entries(), [](const SizeEntry& entry) -> const QString& { return entry.url; },
        [](const SizeEntry& a, const SizeEntry& b) { return a.size == b.size && a.isDir == b.isDir; });
    // No diff means the old and new lists do not line up (different paths or order). The whole
    // model resets, and caches and copies are taken afresh.
    if (!changed) {
        beginResetModel();
        relist();
        endResetModel();
        return;
    }
    // Same paths in the same order: only sizes or kinds changed. The copy is replaced and views
    // repaint just those rows' SizeRole.
    m_shown = m_m.entries();
    ListDiff::announce(*this, *changed, { SizeRole });
}

void SpaceEntriesModel::syncSelection()
{
    const QSet<QString>& now = m_m.selected();
    QList<int> rows;
    // The children in one set and not in the other changed.
    const auto gone = [this, &rows](const QSet<QString>& from, const QSet<QString>& to) {
        for (const QString& id : from) {
            // An id present in both sets did not change. An id no longer listed has no row and is
            // dropped.
            const int row = to.contains(id) ? -1 : rowOf(id);
            if (row >= 0)
                rows.append(row);
        }
    };
    gone(m_selected, now);
    // Both directions are checked, so ticks and unticks both repaint. Going from {a,b} to {b,c}
    // collects a in the first pass and c in the second.
    gone(now, m_selected);
    // The new set is stored before the announcement, so data() already answers with it when views
    // repaint.
    m_selected = now;
    ListDiff::announce(*this, rows, { SelectedRole });
}

void SpaceEntriesModel::syncHover()
{
    const std::optional<QString> now = m_m.hovered();
    // Equal optionals, whether both empty or the same id, mean there is nothing to repaint.
    if (now == m_hovered)
        return;
    QList<int> rows;
    // Both the row losing the hover and the row gaining it are repainted; an empty side
    // contributes no row.
    for (const std::optional<QString>& id : { m_hovered, now }) {
        const int row = id ? rowOf(*id) : -1;
        if (row >= 0)
            rows.append(row);
    }
    m_hovered = now;
    ListDiff::announce(*this, rows, { HoveredRole });
}
