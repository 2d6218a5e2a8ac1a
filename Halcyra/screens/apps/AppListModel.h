#pragma once

#include "core/AppInfo.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

class AppState;

// The store's applications that the search shows (Uninstall::filterApps), as a list model:
// each with its bundle size (-1 until measured) and whether it is the chosen one. `sync`
// tells the views what a store change did: a size that arrived or a new choice repaints
// those rows only; another list (a reload, a new search) resets it. The store must outlive
// it. Main thread.
class AppListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { UrlRole = Qt::UserRole + 1, SizeRole, ChosenRole, IdRole };

    explicit AppListModel(AppState& st, QObject* parent = nullptr);

    [[nodiscard]] const QString& search() const { return m_search; }
    void setSearch(const QString& search);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

    [[nodiscard]] const AppInfo& app(int row) const { return m_rows.at(row).app; }

    void sync();

private:
    struct Row {
        AppInfo app;
        qint64 size = -1;
        bool chosen = false;
    };
    [[nodiscard]] QList<Row> rowsNow() const;

    AppState& m_st;
    QString m_search;
    QList<Row> m_rows;
};
