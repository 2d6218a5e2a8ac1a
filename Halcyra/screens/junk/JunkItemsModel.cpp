/*
 * Presents the store's items through a Source callback that is asked for the current list on each
 * read. m_shown keeps what the views were last told; sync matches old and new rows by id and
 * either announces changed selected and size roles or resets the whole model.
 */
#include "screens/junk/JunkItemsModel.h"

#include "core/AppState.h"
#include "screens/ListDiff.h"

JunkItemsModel::JunkItemsModel(AppState& st, const QString& groupId, QObject* parent)
    : JunkItemsModel(
        [&st, groupId]() -> const QList<JunkItem>* {
            for (const JunkGroup& each : st.junkGroups()) {
                if (each.id == groupId)
                    return &each.items;
            }
            return nullptr;
        },
        parent)
{ }

JunkItemsModel::JunkItemsModel(Source source, QObject* parent)
    : QAbstractListModel(parent)
    , m_source(std::move(source))
    , m_shown(items())
{ }

QList<JunkItem> JunkItemsModel::items() const
{
    const QList<JunkItem>* now = m_source();
    return now ? *now : QList<JunkItem>();
}

int JunkItemsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant JunkItemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const JunkItem& item = m_shown.at(index.row());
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
    QList<JunkItem> now = items();
    // Rows count as equal when selected and size match; other fields are not compared.
    const auto changed = ListDiff::changedRows(
        m_shown, now, [](const JunkItem& item) { return item.id; },
        [](const JunkItem& a, const JunkItem& b) { return a.selected == b.selected && a.size == b.size; });
    // A missing result resets the model; otherwise only the listed rows are repainted for the two
    // roles.
    if (!changed) {
        beginResetModel();
        m_shown = std::move(now);
        endResetModel();
        return;
    }
    m_shown = std::move(now);
    ListDiff::announce(*this, *changed, { SelectedRole, SizeRole });
}
