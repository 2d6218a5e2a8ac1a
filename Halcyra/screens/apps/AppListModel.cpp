/*
 * Turns the store's apps into list rows and keeps them in step: rowsNow rebuilds every row from
 * the store and the current search, and sync compares that against the rows held, then either
 * announces the rows that changed or resets the model.
 */
#include "screens/apps/AppListModel.h"

#include "core/AppState.h"
#include "screens/ListDiff.h"
#include "screens/apps/Uninstall.h"

AppListModel::AppListModel(AppState& st, QObject* parent)
    : QAbstractListModel(parent)
    , m_st(st)
    , m_rows(rowsNow())
{ }

QList<AppListModel::Row> AppListModel::rowsNow() const
{
    QList<Row> rows;
    const QList<AppInfo> shown = Uninstall::filterApps(m_st.apps(), m_search);
    rows.reserve(shown.size());
    for (const AppInfo& app : shown)
        rows.append({ app, m_st.appSizes().value(app.id(), -1), m_st.selectedApp() == app.id() });
    return rows;
}

void AppListModel::setSearch(const QString& search)
{
    if (search == m_search)
        return;
    m_search = search;
    sync();
}

int AppListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AppListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.app.name;
    case UrlRole:
        return row.app.url;
    case SizeRole:
        return row.size;
    case ChosenRole:
        return row.chosen;
    case IdRole:
        return row.app.id();
    default:
        return {};
    }
}

void AppListModel::sync()
{
    QList<Row> now = rowsNow();
    // Rows are matched by app id; when the diff gives nothing back the views are reset instead of
    // being told row by row.
    const auto changed = ListDiff::changedRows(
        m_rows, now, [](const Row& row) -> const QString& { return row.app.id(); },
        [](const Row& a, const Row& b) {
            return a.size == b.size && a.chosen == b.chosen && a.app.name == b.app.name;
        });
    if (!changed) {
        beginResetModel();
        m_rows = std::move(now);
        endResetModel();
        return;
    }
    m_rows = std::move(now);
    ListDiff::announce(*this, *changed, { SizeRole, ChosenRole });
}
