#pragma once

#include "core/JunkItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <functional>

class AppState;

// Removable items (JunkItem) of the store as a list model: the items of one junk group, or
// the chosen application's files. It holds the list the views were last told of, shared
// with the store's (Qt's lists copy on write), so thousands cost nothing to hold. `sync`
// tells the views what a store change did: a tick or a new size repaints those rows only;
// other items (after a clean, a new choice) reset the list. The store must outlive it. Main
// thread.
class JunkItemsModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { UrlRole = Qt::UserRole + 1, SizeRole, SelectedRole, IdRole };

    // Where the items are now; null when there are none.
    using Source = std::function<const QList<JunkItem>*()>;

    // The items of the junk group `groupId`.
    JunkItemsModel(AppState& st, const QString& groupId, QObject* parent = nullptr);
    explicit JunkItemsModel(Source source, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

    void sync();

private:
    [[nodiscard]] QList<JunkItem> items() const;

    Source m_source;
    QList<JunkItem> m_shown; // what the views were last told, shared with the store's list
};
