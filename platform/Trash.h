#pragma once

#include <QString>

#include <optional>

// The user's Trash: on Linux the freedesktop one (files/ with its info/ records), written
// byte-exact by this module; nothing is ever moved into a Trash through Qt.
namespace Platform {

// The folder that holds the trashed items themselves.
QString trashFilesFolder();

// The folder of the ".trashinfo" records that go with them.
QString trashInfoFolder();

// Moves the item at `path` (a link is moved as the link) into the Trash: the home one for
// what lies on its file system, the volume's own Trash for an item on another volume. Returns
// where it went, or nothing when it could not be moved; the item is then where it was. A
// Trash's own folder (isTrashFolder) and what already lies in a Trash, however the path
// reaches it, are never moved.
[[nodiscard]] std::optional<QString> moveToTrash(const QString& path);

// Whether the item at `path` is one of the user's Trashes or a folder of one, told where it
// really is (its folder with every link resolved, then its own name; a link there is only a
// link): the home Trash with its files, info and expunged folders, and a volume's
// $topdir/.Trash-$uid or $topdir/.Trash/$uid with the same three. moveToTrash() refuses them:
// moving one would take that Trash apart.
[[nodiscard]] bool isTrashFolder(const QString& path);

// Makes the home Trash's folders, private to the user, when they are missing: before
// something else moves an item into it (the root helper). False when they cannot be made.
bool makeHomeTrash();

// Records where an item that something else moved into the Trash folder came from (the root
// helper's move), so that the file manager can show and put it back. The entry has just taken
// its name, so a record already there belonged to nothing and is replaced. False when no
// record could be written.
bool recordTrashEntry(const QString& pathInTrash, const QString& originalPath);

// Deletes a Trash entry's ".trashinfo" record after the entry itself was deleted for good.
void forgetTrashEntry(const QString& pathInTrash);

} // namespace Platform
