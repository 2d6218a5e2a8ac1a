#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QPair>

#include <optional>

// What a list model tells its views after the store it reads has changed: the rows that
// look different when the list still holds the same records in the same order, so that a
// tick repaints one row rather than the list; otherwise the list is a new one and the
// model resets. Pure functions; any thread (announce: the model's).
namespace ListDiff {

// The rows of `after` that `same` finds changed, when both lists hold the same records (by
// `id`) in the same order; nothing when they do not.
template <typename List, typename Id, typename Same>
[[nodiscard]] std::optional<QList<int>> changedRows(const List& before, const List& after, Id id, Same same)
{
    if (before.size() != after.size())
        return std::nullopt;
    QList<int> rows;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (!(id(before[i]) == id(after[i])))
            return std::nullopt;
        if (!same(before[i], after[i]))
            rows.append(int(i));
    }
    return rows;
}

// Rows (in any order, repeats allowed) as runs of neighbours: the first and last row of each,
// in ascending order.
[[nodiscard]] QList<QPair<int, int>> runs(QList<int> rows);

// Emits the model's dataChanged once per run of `rows` (of column 0).
void announce(QAbstractItemModel& model, const QList<int>& rows, const QList<int>& roles = {});

} // namespace ListDiff
