#pragma once

#include <QString>

namespace Platform {

// Records where an item that something else moved into the Trash folder came from (an
// administrator `mv`): on Linux the ".trashinfo" beside the freedesktop Trash's files, so
// that the file manager can show and put back the item. An existing record is kept.
// False when no record could be written.
bool recordTrashEntry(const QString& pathInTrash, const QString& originalPath);

} // namespace Platform
