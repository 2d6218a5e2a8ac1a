#pragma once

#include "core/LargeFile.h"

#include <QAbstractListModel>
#include <QList>

class AppState;

// The store's large files as a list model, in the store's order or oldest first by last
// access (LargeList::order). It holds the list the views were last told of, shared with the
// store's, and `sync` tells them what a store change did: a tick repaints that row only; a
// new list resets. The store must outlive it. Main thread.
class LargeFilesModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { UrlRole = Qt::UserRole + 1, FolderRole, SizeRole, AccessedRole, SelectedRole, IdRole };

    explicit LargeFilesModel(AppState& st, QObject* parent = nullptr);

    [[nodiscard]] bool byAge() const { return m_byAge; }
    void setByAge(bool byAge);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

    // The file a row shows.
    [[nodiscard]] const LargeFile& file(int row) const;

    void sync();

private:
    void reorder();

    AppState& m_st;
    bool m_byAge = false;
    QList<LargeFile> m_shown;
    QList<int> m_order; // row → index in m_shown
    QList<int> m_rowOf; // index in m_shown → row
};
