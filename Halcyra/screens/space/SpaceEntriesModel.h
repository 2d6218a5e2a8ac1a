#pragma once

#include "core/SizeEntry.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class SpaceModel;

// The children of the folder the disk-space page shows, as a list model over its SpaceModel.
// It holds what the views were last told of, shared with the model's lists, and tells them
// what each change did: a batch of sizes repaints the rows it measured, a tick or the hovered
// row the rows concerned; a new folder, or the final order, resets the list. Whether a child
// may be picked is decided once per row, when the row is first drawn. The SpaceModel must
// outlive it. Main thread.
class SpaceEntriesModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { UrlRole = Qt::UserRole + 1, SizeRole, IsDirRole, SelectedRole, HoveredRole, LockedRole };

    explicit SpaceEntriesModel(SpaceModel& m, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

    [[nodiscard]] const SizeEntry& entry(int row) const { return m_shown.at(row); }
    // The row of a child, or -1.
    [[nodiscard]] int rowOf(const QString& id) const;
    [[nodiscard]] bool locked(int row) const;

private:
    void syncEntries();
    void syncSelection();
    void syncHover();
    void relist();

    SpaceModel& m_m;
    QList<SizeEntry> m_shown;
    QSet<QString> m_selected;
    std::optional<QString> m_hovered;
    QString m_resolvedFolder; // the folder shown, links resolved
    QString m_trash; // the Trash's folder of trashed items, links resolved
    mutable QHash<QString, int> m_rows; // built on first need
    mutable QList<qint8> m_locked; // per row: -1 not decided yet, else 0 or 1
};
