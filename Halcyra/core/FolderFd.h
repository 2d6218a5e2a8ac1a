#pragma once

#include <QByteArray>
#include <QList>

// Opening folders by descriptor for the walks over folder trees: relative to an open
// parent and never through a link, so a folder swapped for a link mid-walk is not
// entered. A walk keeps a folder open while its sub-folders wait, which costs one
// descriptor per folder kept; the process has a limited number (RLIMIT_NOFILE), shared
// with everything else it does. So walks keep folders open only within a budget, and a
// folder closed for lack of one is reached again from an ancestor still open. Any thread.
namespace FolderFd {

// Opens `name` in the open folder `parent`; -1 with errno set when it cannot. When the
// process is out of descriptors it waits for walks to close some (up to 2 s) and tries
// again, rather than passing the folder over.
[[nodiscard]] int openChild(int parent, const QByteArray& name);

// Opens the folder reached from the open folder `anchor` through `names` (outermost
// first), one name at a time; at most two descriptors are open at once, and none while it
// waits for descriptors as openChild() does.
[[nodiscard]] int openBelow(int anchor, const QList<QByteArray>& names);

// Takes the descriptor limit and the descriptors in use anew (before a walk first keeps a
// folder open).
void refreshBudget();

// Reserves one descriptor of the budget for a folder kept open; false when the budget is
// spent. Each reservation is given back with release().
[[nodiscard]] bool reserve();
void release();

} // namespace FolderFd
