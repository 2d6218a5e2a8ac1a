#pragma once

#include "core/SizeEntry.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <span>
#include <vector>

// A folder's children as a squarified treemap: the rectangle divided among the largest
// children in proportion to their sizes, in rows whose tiles stay as close to square as the
// sizes allow. Pure functions, nothing cached; any thread.

// One tile of a treemap: the child it stands for, its rectangle in the laid-out area and
// its place in the order the tiles were made (0 for the largest child).
struct TreeTile {
    SizeEntry entry;
    QRectF rect;
    int rank = 0;

    [[nodiscard]] const QString& id() const { return entry.id(); }
};

namespace Treemap {

inline constexpr int maxTiles = 36;

// The tiles for the 36 largest entries of size above 0 (equal sizes in input order),
// in the order made. None for a rectangle 10 points wide or high or less.
[[nodiscard]] std::vector<TreeTile> layout(const QList<SizeEntry>& entries, const QRectF& rect);

// The worst aspect ratio of a row of `areas` laid along a side of length `side`; positive
// infinity for no areas or when any area, or their sum, is not positive.
[[nodiscard]] double worst(std::span<const double> areas, double side);

} // namespace Treemap
