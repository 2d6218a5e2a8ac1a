#pragma once

#include "core/LargeFile.h"

#include <QList>
#include <QString>

// What the large-files page derives from the store: the threshold choices and the label of
// the current one, and the order the list is shown in. Pure functions; any thread.
namespace LargeList {

struct Option {
    QString label; // shown as it stands in every language
    qint64 bytes = 0; // decimal units: 1 GB is 10^9 bytes
};

// "100 MB", "500 MB", "1 GB", "5 GB", in that order.
[[nodiscard]] const QList<Option>& options();

// The label of the option of exactly `bytes`; "" when none is.
[[nodiscard]] QString minLabel(qint64 bytes);

// The index in options() of the option of exactly `bytes`; -1 when none is.
[[nodiscard]] int optionIndex(qint64 bytes);

// The order rows show `files` in, as indices into it: the store's order, or, by age, the
// oldest last access first. The sort by age is stable (files accessed at the same moment
// keep the store's order, the larger first) and puts the files without a date before all
// others, as if accessed at the earliest moment there is.
[[nodiscard]] QList<int> order(const QList<LargeFile>& files, bool byAge);

} // namespace LargeList
