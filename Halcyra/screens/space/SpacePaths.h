#pragma once

#include "core/Cleaner.h"
#include "core/SizeEntry.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What the disk-space page derives from the folder it shows: its breadcrumbs, the name on the
// sun and what a move of the picked ones hands to the cleaner, from the paths' text alone; and
// which children may be picked, which also asks the disk where a child really is. Any thread.
namespace SpacePaths {

// The breadcrumb folders of `current`: the folder itself and at most four of its nearest
// ancestors, the root side first; "/" is never one (at "/" there are none). A trailing "/"
// is not part of the folder's path.
[[nodiscard]] QStringList crumbs(const QString& current);

// What a crumb shows: the folder's own name.
[[nodiscard]] QString crumbName(const QString& crumb);

// The name on the sun: "Macintosh HD" at "/", else the folder's own name.
[[nodiscard]] QString centerName(const QString& current);

// Whether `path` is the Trash's folder of trashed items or lies below it.
[[nodiscard]] bool insideTrash(const QString& path, const QString& trashFiles);

// Whether the child at `path` may not be picked: one the cleaner must never offer
// (FS::isProtected, which also judges the child where it really is: a protected place reached
// through a link is as protected, and the Trash's own folders are), or anything in the
// Trash's folder, told by where the child lies in the folder shown with its links resolved
// (`resolvedFolder`). A move to the Trash would fail there, and the retry behind the password
// would delete the item for good.
[[nodiscard]] bool locked(const QString& path, const QString& resolvedFolder, const QString& trashFiles);

// The picked entries as moves to the Trash, in the order of `entries`; a size not measured
// yet counts 0.
[[nodiscard]] QList<Cleaner::Entry> itemsToMove(const QList<SizeEntry>& entries, const QSet<QString>& selected);

} // namespace SpacePaths
