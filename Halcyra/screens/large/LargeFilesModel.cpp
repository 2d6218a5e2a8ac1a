/*
 * Keeps a copy of the store's large files and shows it through an order table: m_order maps row to
 * list index and m_rowOf maps back, both rebuilt by reorder. sync compares the copy with the
 * store's list. If they match by id and date, only rows whose tick or size changed are announced;
 * otherwise the model resets.
 */
#include "screens/large/LargeFilesModel.h"

#include "core/AppState.h"
#include "core/FS.h"
#include "core/PathNames.h"
#include "screens/ListDiff.h"
#include "screens/large/LargeList.h"

LargeFilesModel::LargeFilesModel(AppState& st, QObject* parent)
    : QAbstractListModel(parent)
    , m_st(st)
    , m_shown(st.largeFiles())
{
    reorder();
}

void LargeFilesModel::reorder()
{
    m_order = LargeList::order(m_shown, m_byAge);
    // For example, an order of [2, 0, 1] gives m_rowOf [1, 2, 0].
    m_rowOf = QList<int>(m_order.size());
    for (qsizetype row = 0; row < m_order.size(); ++row)
        m_rowOf[m_order[row]] = int(row);
}

void LargeFilesModel::setByAge(bool byAge)
{
    // Resetting is skipped when the sort doesn't change.
    if (byAge == m_byAge)
        return;
    beginResetModel();
    m_byAge = byAge;
    reorder();
    endResetModel();
}

int LargeFilesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

const LargeFile& LargeFilesModel::file(int row) const
{
    return m_shown.at(m_order.at(row));
}

QVariant LargeFilesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_order.size())
        return {};
    const LargeFile& shown = file(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return PathNames::lastComponent(shown.url);
    case UrlRole:
        return shown.url;
    case FolderRole:
        return FS::pretty(PathNames::parent(shown.url));
    case SizeRole:
        return shown.size;
    case AccessedRole:
        return shown.accessed ? QVariant(*shown.accessed) : QVariant();
    case SelectedRole:
        return shown.selected;
    case IdRole:
        return shown.id;
    default:
        return {};
    }
}

void LargeFilesModel::sync()
{
    QList<LargeFile> now = m_st.largeFiles();
    // A new date may move a row: that is another list.
    const auto changed = ListDiff::changedRows(
        m_shown, now, [](const LargeFile& file) { return std::make_pair(file.id, file.accessed); },
        [](const LargeFile& a, const LargeFile& b) { return a.selected == b.selected && a.size == b.size; });
    if (!changed) {
        beginResetModel();
        m_shown = std::move(now);
        reorder();
        endResetModel();
        return;
    }
    m_shown = std::move(now);
    QList<int> rows;
    // changedRows yields positions in the list, and m_rowOf turns them into rows; reorder isn't
    // rerun on this path.
    for (const int index : *changed)
        rows.append(m_rowOf[index]);
    ListDiff::announce(*this, rows, { SelectedRole, SizeRole });
}
