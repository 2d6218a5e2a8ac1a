#pragma once

#include <QAbstractListModel>
#include <QString>

class AppState;
struct JunkGroup;

// The items of one junk group as a list model, read from the store at every ask rather than
// copied, so a group of thousands costs nothing to hold. `sync` tells the views what a
// store change did: new ticks repaint the rows; items gone (after a clean) reset the list.
// The store must outlive it. Main thread.
class JunkItemsModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { UrlRole = Qt::UserRole + 1, SizeRole, SelectedRole, IdRole };

    JunkItemsModel(AppState& st, const QString& groupId, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

    void sync();

private:
    [[nodiscard]] const JunkGroup* group() const;

    AppState& m_st;
    QString m_groupId;
    int m_rows = 0;
};
