#pragma once

#include "core/SizeEntry.h"

#include <QList>
#include <QString>

// What the folder drawings (the orbit map, the treemap) read of a folder's children: the
// largest measured ones, and the names they show. Pure functions; any thread.
namespace Entries {

// The entries of size above 0 (unmeasured and empty ones are left out), largest first, at
// most `count` of them; entries of equal size keep their order in `entries`. Costs one pass
// and a partial sort, so a folder of many thousands of children stays cheap per frame.
[[nodiscard]] QList<SizeEntry> largest(const QList<SizeEntry>& entries, int count);

// The name an entry shows: the last component of its path ("/" for the root).
[[nodiscard]] QString name(const SizeEntry& entry);

} // namespace Entries
