#include "screens/junk/JunkItemsModel.h"

#include "core/AppState.h"

JunkItemsModel::JunkItemsModel(AppState& st, const QString& groupId, QObject* parent)
    : QAbstractListModel(parent)
    , m_st(st)
    , m_groupId(groupId)
{
    const JunkGroup* shown = group();
    m_rows = shown ? int(shown->items.size()) : 0;
}

const JunkGroup* JunkItemsModel::group() const
{
    for (const JunkGroup& each : m_st.junkGroups()) {
        if (each.id == m_groupId)
            return &each;
    }
    return nullptr;
}

int JunkItemsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant JunkItemsModel::data(const QModelIndex& index, int role) const
{
    const JunkGroup* shown = group();
    if (!shown || !index.isValid() || index.row() >= shown->items.size())
        return {};
    const JunkItem& item = shown->items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.name;
    case UrlRole:
        return item.url;
    case SizeRole:
        return item.size;
    case SelectedRole:
        return item.selected;
    case IdRole:
        return item.id;
    default:
        return {};
    }
}

void JunkItemsModel::sync()
{
    const JunkGroup* shown = group();
    const int rows = shown ? int(shown->items.size()) : 0;
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    if (rows > 0)
        emit dataChanged(index(0), index(rows - 1), { SelectedRole, SizeRole });
}
