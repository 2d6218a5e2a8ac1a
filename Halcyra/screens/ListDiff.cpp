/*
 * Merges changed rows into runs of neighbours and emits one dataChanged per run, so each block of
 * rows is announced once.
 */
#include "screens/ListDiff.h"

#include <algorithm>

namespace ListDiff {

QList<QPair<int, int>> runs(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<QPair<int, int>> found;
    for (const int row : rows) {
        // For example, rows 5, 3, 4, 9, 4 sort and dedupe to 3, 4, 5, 9, giving the runs (3, 5)
        // and (9, 9).
        if (!found.isEmpty() && found.last().second + 1 == row)
            found.last().second = row;
        else
            found.append({ row, row });
    }
    return found;
}

void announce(QAbstractItemModel& model, const QList<int>& rows, const QList<int>& roles)
{
    for (const auto& [first, last] : runs(rows))
        emit model.dataChanged(model.index(first, 0), model.index(last, 0), roles);
}

} // namespace ListDiff
