#pragma once

#include "platform/UniqueFd.h"

#include <QByteArray>

#include <functional>

#include <sys/types.h>

// Work on whole trees of files through descriptors, for the cleaner acting as the user and for
// the root helper acting on its behalf. Every step works relative to an open folder: a name is
// looked at without following it, a folder is entered by a descriptor opened without following
// links, so a folder swapped for a link while the work goes on is never entered; and nothing is
// entered that lies on another file system or another mount. Names are the exact bytes found on
// disk. Any thread; nothing here keeps state.
namespace Platform {

// "." and "..", which every listing holds and no walk enters.
[[nodiscard]] inline bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Opens the folder that stands at the absolute `path` for work relative to it (an O_PATH
// descriptor), refusing a path with a ".." component and any symbolic link on the way, the
// last component included. Invalid, with errno set, when it cannot.
[[nodiscard]] UniqueFd openPinnedFolder(const QByteArray& path);

// Deletes `name` in the open folder `dirFd` for good: a file or a link is unlinked (never what
// a link points at), a folder is emptied and removed. What lies on another file system or mount
// than `dirFd` (a folder mounted inside, or the item itself when it is a mount point) is left
// whole. What can be removed is, even when a part cannot. Any depth, with a few dozen
// descriptors at most: a folder above the deepest ones is closed and later opened again through
// ".." of its child, and worked on only when that is still the very folder, on the same mount,
// whatever it is called and wherever it lies by then (else the work stops, ESTALE). The very
// folder is told by its file handle, which carries the inode's generation, besides its device
// and inode number, since a new folder may take the inode number of one removed meanwhile; never
// by what may change while it stays the same folder (an overlay that copies it up from its lower
// layer gives it a new birth time). On a file system that gives no file handles (ramfs, proc)
// no folder is closed: there a tree deeper than the descriptors allow fails (EMFILE) instead.
// 0 when nothing is left of the item; otherwise the error that kept part of it (EXDEV for
// another file system; ENOENT when nothing was there to begin with).
//
// `stop`, when given, is asked before each entry is removed; once it answers true the removal
// ends there (ECANCELED), and what it had removed stays removed: the item is left partly gone.
[[nodiscard]] int removeTreeAt(int dirFd, const QByteArray& name, const std::function<bool()>& stop = {});

// Which file an entry is, whatever its name: its device and inode.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
};

// Gives back to the user `uid` (the group stays) what a move into that user's Trash took from
// the user: `name` in the open folder `dirFd`, which must still be the file `moved` (else
// ESTALE, and nothing changes), and everything below it on the same file system and mount.
// Only entries owned by root or by the user already change owner, and only folders, regular
// files and links (a link's own owner, never its target's); anything of another owner stays as
// it is, a folder with all it holds, as do device nodes, FIFOs and sockets, and files that have
// other names as well (hard links), since those names may lie anywhere. Each entry is checked
// and changed through one descriptor of its own, so a name swapped meanwhile is never followed.
// Any depth, with the few descriptors of removeTreeAt and its check of a folder opened again:
// what follows a folder that is no longer the very one is left as it is (ESTALE).
// 0 when everything was looked at, else the first error.
[[nodiscard]] int giveTreeAt(int dirFd, const QByteArray& name, uid_t uid, FileId moved);

// Renames `from` in `fromDir` to `to` in `toDir` unless something is there already (errno
// EEXIST then). Where the file system cannot refuse a replacement itself, a check comes first.
[[nodiscard]] bool renameNoReplaceAt(int fromDir, const QByteArray& from, int toDir, const QByteArray& to);

} // namespace Platform
