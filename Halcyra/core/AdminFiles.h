#pragma once

#include "core/Shell.h"

#include <QString>

// Root's file work for the uninstaller and the startup items, each behind one
// administrator prompt: moving an item the user may not move into the user's Trash, and
// removing an application's emptied vendor folder. A move never replaces what the Trash
// holds: the item takes the first free name of "name", "name.2", "name.3", … On a Mac the
// prompt runs the command text below; here the root helper does the work on the folders
// checked before the prompt, pinned by descriptor (platform/RootHelper.h), and the moved
// item gets its ".trashinfo". Synchronous, blocking for as long as the prompt is open; any
// thread.
namespace AdminFiles {

// The first name in the Trash folder `trash`, from `name` on, that nothing takes.
[[nodiscard]] QString freeName(const QString& trash, const QString& name);

// A Mac's command: `first` (when not empty) and then the move of `path` to `destination`,
// never over an item there.
[[nodiscard]] QString macMoveLine(const QString& path, const QString& destination, const QString& first = {});

// A Mac's command that unlinks the Finder's two files in `folder` and removes it with a
// plain rmdir.
[[nodiscard]] QString macRemoveEmptiedLine(const QString& folder);

// Moves `path` into the user's Trash as administrator; `first` (one simple command) runs
// before the move in the same prompt, its outcome ignored. `ok` when the item went; otherwise `out` says why: the
// localized "Cancelado" for a dismissed prompt, else the error. The administrator acts only
// below the places the scans look in (the system's and the home's Applications, the home's
// Library, the startup folders of every user and of the system), found as Cleaner::retryTarget finds them: an item
// whose folder leads anywhere else, through a link on the way, fails without a prompt.
[[nodiscard]] Shell::Result moveToTrash(const QString& path, const QString& first = {});

// Removes the folder `folder` as administrator when it holds nothing but ".DS_Store" and
// ".localized" (those two are unlinked first); never anything inside it besides them. Only
// below the same places as moveToTrash; elsewhere nothing is asked.
void removeEmptied(const QString& folder);

} // namespace AdminFiles
