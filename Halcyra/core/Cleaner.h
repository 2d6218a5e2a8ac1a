#pragma once

#include "core/FS.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Deleting and trashing lists of items: the work behind every cleaning of the app. The
// entry points are synchronous; the store runs them in a background task.
namespace Cleaner {

// One item to remove: deleted for good when `permanent`, else moved to the Trash. `size`
// is what the scan measured; it is never measured again.
struct Entry {
    QString url;
    bool permanent = true;
    qint64 size = 0;
};

struct Outcome {
    qint64 freed = 0; // bytes deleted for good
    qint64 trashed = 0; // bytes moved to the Trash
    QStringList failureNames; // last path components of what is still there, in list order
};

// Where a failure may be retried with administrator rights, all resolved: the Trash
// folder, and the places below which an item may be retried (each ending in "/").
struct Places {
    QString trash;
    QStringList prefixes;
};
[[nodiscard]] Places currentPlaces();

// The exact path an administrator command may act on for `path`: its parent folder with
// every link resolved, followed by its own name (a link there is acted on as the link).
// Nothing when the path holds "..", its parent cannot be resolved, or the result does not
// lie strictly below one of the prefixes.
[[nodiscard]] std::optional<QString> retryTarget(const QString& path, const QStringList& prefixes);

// "<trash>/<name> <seconds>-<number>": a new name in the Trash for the retried entry.
[[nodiscard]] QString trashDestination(const QString& trash, const QString& name, qint64 seconds, int number);

// A Mac's administrator line for one retried entry: clear the immutable flags and delete, or
// move to `destination` (never over something there) and give it back to the user `uid`.
// Paths quoted, no link followed at the end of them. This host runs the root helper instead,
// which acts on the folders that were checked rather than on paths looked up again.
[[nodiscard]] QString removeLine(const QString& target);
[[nodiscard]] QString trashLine(const QString& target, const QString& destination, uint uid);

// Deletes or trashes every entry in order; the failures below the protected places are
// retried once, together, in one administrator command. An entry that no longer exists is
// neither retried nor counted. A move of an item FS::isProtected() holds is refused (a failure,
// never retried), whichever way its path leads there. Blocks for as long as that takes, or
// until `stop` is raised: then no further entry is begun, the one being deleted stops at its
// next file (partly gone), and nothing is retried.
[[nodiscard]] Outcome clean(const QList<Entry>& entries, FS::Stop stop = nullptr);

// The one message for what could not be removed: the count, then at most six names.
[[nodiscard]] QString failureMessage(const QStringList& names);

} // namespace Cleaner
