#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <optional>

// The file system and the machine as the cleanup engine and the screens see them. Paths
// are absolute, without a trailing slash, and carry any file name exactly (see
// Platform::decodePath). Nothing here throws or reports an error: a failure gives an empty
// list, 0 or false.
namespace FS {

// The user's home folder, asked anew at every call.
QString home();

// "~/…" for a path in the home folder (a plain text-prefix test), the path itself otherwise.
QString pretty(const QString& path);

// True when a folder exists there; a link to a folder counts as a folder.
bool isDir(const QString& path);

// A flag another thread raises to end a long piece of work below at its next step; what was
// done by then stays done. Null: the work goes to its end.
using Stop = const std::atomic<bool>*;

// Whether `stop` has been raised; never for none.
[[nodiscard]] inline bool raised(Stop stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// The space an item takes on disk: allocated blocks of every regular file at or below it,
// hidden ones and package contents included. Links are never followed, not even the item
// itself; an unreadable part is passed over. 0 when nothing is there. Once `stop` is raised,
// what was found until then.
qint64 size(const QString& path, Stop stop = nullptr);

struct Child {
    QString path;
    bool isDir = false; // a folder itself, not a link to one
};

// The direct children of a folder, in the order the file system lists them; names
// beginning with "." only when `hidden`. Empty when the folder cannot be listed.
QList<Child> children(const QString& folder, bool hidden);

// True for an item the cleaner must never offer: the system's own folders, anything
// directly in the root folder or in /Users, the home folder and its standard folders, hidden
// items directly in the home folder, and the user's Trash (on this host every Trash of the
// user and its own folders, Platform::isTrashFolder). Decided on the path with "." and ".."
// resolved, and again on its real place (realPlace, against the home folder resolved too), so
// that no link leads around a rule.
bool isProtected(const QString& path);

// Whether the app may read the places only Full Disk Access opens: always where the system
// has no such gate, else probed at every call.
bool hasFullDiskAccess();

// The probe itself: whether one of the places only Full Disk Access opens can be read.
bool probeFullDiskAccess();

// Shows the item selected in the file manager.
void reveal(const QString& path);

// Opens the Full Disk Access pane of the system settings, where there is one.
void openFullDiskAccessSettings();

// Starts the app again: a detached shell waits 0.7 s and opens it, and this run quits.
void relaunch();

// True when anything is there, a dangling link included (the link itself is asked).
bool exists(const QString& path);

// The path with every link and every "." and ".." resolved; nothing when something on the
// way is missing.
[[nodiscard]] std::optional<QString> resolved(const QString& path);

// Where the item at the absolute `path` really is: its folder with every link and every "."
// and ".." resolved, followed by its own name (a link there is the link itself, which is what a
// move moves). Nothing when the folder cannot be resolved.
[[nodiscard]] std::optional<QString> realPlace(const QString& path);

// Whether this user may remove the item: it is there, its folder is writable to the user
// and, when that folder is sticky, the item or the folder is the user's.
[[nodiscard]] bool isDeletable(const QString& path);

// Deletes the item for good: a file or a link is unlinked (never what a link points at),
// a folder is emptied and removed without entering any link inside it, and without leaving
// the file system (and mount) the item lies on: what is mounted inside is left whole. What can
// be removed is, even when a part cannot. True when the item was there and nothing is left of
// it; a path holding ".." is refused. Once `stop` is raised, no further entry is removed: the
// item stays, partly gone (false).
[[nodiscard]] bool removeTree(const QString& path, Stop stop = nullptr);

struct DiskTotals {
    qint64 total = 0;
    qint64 free = 0;
};
// The start-up volume's capacity and what is available on it; (0, 0) when unreadable.
DiskTotals disk();

struct MemoryTotals {
    quint64 total = 0;
    quint64 used = 0;
};
// Physical memory and the part of it in use; `used` is 0 when the statistics fail.
MemoryTotals memory();

} // namespace FS
