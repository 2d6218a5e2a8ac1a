/*
 * Pure helpers for the large-files page: a fixed list of size thresholds with labels, lookups from
 * a byte count to its position or label there, and the row order of a file list. optionIndex needs
 * an exact match, and minLabel builds on it, so 600'000'000 gives -1 and an empty label.
 */
#include "screens/large/LargeList.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace LargeList {

const QList<Option>& options()
{
    // Built once on first call; the returned reference stays valid for the rest of the process.
    static const QList<Option> choices { { QStringLiteral("100 MB"), 100'000'000 },
        { QStringLiteral("500 MB"), 500'000'000 }, { QStringLiteral("1 GB"), 1'000'000'000 },
        { QStringLiteral("5 GB"), 5'000'000'000 } };
    return choices;
}

int optionIndex(qint64 bytes)
{
    const QList<Option>& choices = options();
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (choices[i].bytes == bytes)
            return int(i);
    }
    return -1;
}

QString minLabel(qint64 bytes)
{
    const int index = optionIndex(bytes);
    return index < 0 ? QString() : options()[index].label;
}

QList<int> order(const QList<LargeFile>& files, bool byAge)
{
    QList<int> rows(files.size());
    std::iota(rows.begin(), rows.end(), 0);
    if (!byAge)
        return rows;
    // Milliseconds since the epoch; a file without a date counts as the earliest moment.
    const auto when = [&files](int row) {
        const std::optional<QDateTime>& accessed = files[row].accessed;
        return accessed && accessed->isValid() ? accessed->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    };
    // Example: accessed at 300, absent and 100 ms give keys 300, min and 100, so the rows come out
    // as [1, 2, 0].
    std::stable_sort(rows.begin(), rows.end(), [&when](int a, int b) { return when(a) < when(b); });
    return rows;
}

} // namespace LargeList
