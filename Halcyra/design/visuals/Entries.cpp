/*
 * Picks a folder's largest measured children and the names they show. largest sorts indices rather
 * than whole entries, and only the chosen ones are copied out.
 */
#include "design/visuals/Entries.h"

#include <algorithm>
#include <vector>

namespace Entries {

QList<SizeEntry> largest(const QList<SizeEntry>& entries, int count)
{
    std::vector<qsizetype> kept;
    kept.reserve(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].size > 0)
            kept.push_back(i);
    }
    // Ties go to the earlier entry, which makes the partial sort as stable as a full one.
    const auto before = [&](qsizetype a, qsizetype b) {
        return entries[a].size != entries[b].size ? entries[a].size > entries[b].size : a < b;
    };
    // A negative count clamps to 0 and gives an empty list; 5 kept entries with a count of 12 give
    // n = 5.
    const size_t n = std::min(kept.size(), size_t(std::max(count, 0)));
    std::partial_sort(kept.begin(), kept.begin() + qsizetype(n), kept.end(), before);
    QList<SizeEntry> out;
    out.reserve(qsizetype(n));
    for (size_t i = 0; i < n; ++i)
        out << entries[kept[i]];
    return out;
}

QString name(const SizeEntry& entry)
{
    const QString& path = entry.url;
    // For "/a/b" this is "b". A path without a slash stays whole, since -1 + 1 is 0. A trailing
    // slash leaves nothing, so the whole path is returned.
    const QString last = path.mid(path.lastIndexOf(u'/') + 1);
    return last.isEmpty() ? path : last;
}

} // namespace Entries
