#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Root's file work on the user's behalf, without a race. The administrator prompt runs its
// command seconds after the app checked the places the command names, and a process of the same
// user could swap a folder on the way for a link in between: root must never resolve a path
// again. So root's file work is done by our own program, halcyra-roothelper, run through the
// administrator prompt like any command (Shell::rootHelperCommand gives the line and the list
// it reads, Shell::runAdmin runs it). One run carries all the operations of one prompt. It
// first pins every folder they name, once, by descriptor, refusing a symbolic link anywhere on
// the way (openat2 with RESOLVE_NO_SYMLINKS), then does every step relative to the pinned
// folders: unlinkat, renameat2 with RENAME_NOREPLACE, fchownat without following links
// (platform/FileTree.h).
//
// Callers name each folder by the path they checked, with every link resolved (realpath), and
// the item by its bare name in it. A folder that became a link, or lies behind one, since the
// check makes its operations fail (ELOOP); nothing outside the named items is ever touched.
//
// The operations:
// - remove(folder, name): deletes the item for good as FS::removeTree does: links are unlinked,
//   never followed, and nothing on another file system or mount is entered (EXDEV). Once the
//   app that asked has quit (nobody reads the results), it stops at its next entry, the item
//   partly gone.
// - trash(folder, name, trash, wanted, giveTo): moves the item into the Trash folder `trash`
//   under the name `wanted`, or, when that is taken, the first free of "wanted.2", "wanted.3",
//   …; nothing there is ever replaced. With `giveTo`, what the move took from that user is
//   given back, as "chown -R -h" would but no further: the moved item, checked to be the very
//   one moved, and all below it on its own file system that root or the user owns (folders,
//   regular files without other hard links, links); another owner's entry stays as it is, with
//   all it holds (Platform::giveTreeAt). The result names the entry taken; its .trashinfo is the
//   caller's to write, as the user (Platform::recordTrashEntry).
// - removeEmptied(folder, name): unlinks exactly the files ".DS_Store" and ".localized" in the
//   folder `name`, then removes that folder with a plain rmdir, which fails (ENOTEMPTY) when it
//   holds anything else.
//
// The program exists on Linux only; on a Mac, callers run their commands' own text instead.
// Everything here is pure and thread-safe.
namespace Platform {

struct RootOp {
    enum class Kind { Remove, Trash, RemoveEmptied };

    Kind kind = Kind::Remove;
    QString folder; // absolute, every link resolved
    QString name; // the item in `folder`: not empty, no "/", not "." or ".."
    QString trash; // Trash: the Trash folder, absolute, every link resolved
    QString wanted; // Trash: the name wanted in it
    std::optional<uint> giveTo; // Trash: the user who gets the moved item

    static RootOp remove(const QString& folder, const QString& name);
    static RootOp moveToTrash(const QString& folder, const QString& name, const QString& trash, const QString& wanted,
        std::optional<uint> giveTo);
    static RootOp removeEmptied(const QString& folder, const QString& name);
};

struct RootResult {
    bool done = false;
    int error = 0; // errno of a failed operation; 0 when it did not run at all
    QString trashName; // Trash: the name the item took in the Trash folder
};

// The helper program, when root may run it: owned by root, in folders only root can change
// (sticky folders allowed), so that nobody else can change what root runs. Nothing otherwise.
// The path returned is the one checked, every link resolved: a link on the way, which its
// owner could point elsewhere after the check, is never what the prompt runs. Looked for once
// per process, among those beside the app and in the build tree.
[[nodiscard]] std::optional<QString> rootHelperProgram();

// The same rule for the first of `candidates` that exists (a file or a link to one), asked anew.
[[nodiscard]] std::optional<QString> rootHelperProgramAmong(const QStringList& candidates);

// The program's arguments for `ops`, in order.
[[nodiscard]] QStringList rootHelperArguments(const QList<RootOp>& ops);

// The same arguments as the program reads them from its standard input when its only argument
// is "-": each word's bytes followed by a zero byte (no file name holds one).
[[nodiscard]] QByteArray rootHelperInput(const QList<RootOp>& ops);

// The results of `count` operations, read from the program's output (other lines are passed
// over). An operation without a result did not run: a dismissed prompt gives no output.
[[nodiscard]] QList<RootResult> rootHelperResults(const QString& output, qsizetype count);

} // namespace Platform
