/*
 * Deletes or trashes a list of entries in two passes. firstPass tries each entry as the user and
 * collects those that failed and still exist. retry maps those to resolved targets below the
 * allowed prefixes, runs them all with administrator rights, and then settles the counts by
 * checking what is still on disk. On a Mac the retry is one shell line per target. On other hosts
 * the root helper gets folder-and-name operations and returns one result for each. One Outcome
 * collects freed and trashed bytes and failure names across both passes, and a name is taken off
 * again when its entry ends up gone.
 */
#include "core/Cleaner.h"

#include "core/Bidi.h"
#include "core/FS.h"
#include "core/L.h"
#include "core/PathNames.h"
#include "core/Shell.h"
#include "platform/PathCodec.h"
#include "platform/RootHelper.h"
#include "platform/SystemPaths.h"
#include "platform/ToolForms.h"
#include "platform/Trash.h"

#include <QDateTime>
#include <QDir>

#include <unistd.h>

namespace Cleaner {
namespace {

using PathNames::lastComponent;

QString resolvedOrClean(const QString& path)
{
    // Falls back to the lexically cleaned path when it cannot be resolved.
    return FS::resolved(path).value_or(QDir::cleanPath(path));
}

bool directlyIn(const QString& folder, const QString& path)
{
    // A plain text comparison, so both sides must already be resolved.
    return PathNames::parent(path) == folder;
}

// The first pass, as the user.
QList<Entry> firstPass(const QList<Entry>& entries, const QString& trash, Outcome& outcome, FS::Stop stop)
{
    QList<Entry> failed;
    for (const Entry& entry : entries) {
        // Checked before each entry; entries after a stop are neither tried nor counted.
        if (FS::raised(stop))
            break;
        if (entry.permanent) {
            if (FS::removeTree(entry.url, stop)) {
                outcome.freed += entry.size;
                // The parent is resolved before comparing it with the resolved Trash folder, so an
                // item deleted from the Trash has its record forgotten.
                if (resolvedOrClean(PathNames::parent(entry.url)) == trash)
                    Platform::forgetTrashEntry(entry.url);
                continue;
            }
        } else if (FS::isProtected(entry.url)) {
            // Refused whoever asks, and not retried: no page's check can be got around.
            if (FS::exists(entry.url))
                outcome.failureNames.append(lastComponent(entry.url));
            continue;
        } else if (Platform::moveToTrash(entry.url)) {
            outcome.trashed += entry.size;
            continue;
        }
        // Gone meanwhile (an app clearing its own cache): nothing to retry, nothing freed.
        if (!FS::exists(entry.url))
            continue;
        failed.append(entry);
        outcome.failureNames.append(lastComponent(entry.url));
    }
    return failed;
}

struct Retried {
    Entry entry;
    QString target;
    bool remove = true; // deleted for good, else moved to `destination`
    QString destination;
};

// Runs the retried entries' work behind one administrator prompt. A Mac runs the command
// text; here the root helper does the work on the folders that were checked, pinned, and says
// what it did (an empty result for whatever did not run).
std::optional<QList<Platform::RootResult>> runRetries(const QList<Retried>& retried, const QString& trash)
{
    // On a Mac no per-item results come back, so retry judges each item by whether it is still on
    // disk.
    if (Platform::currentHost() == Platform::Host::MacOS) {
        QStringList lines;
        for (const Retried& item : retried)
            lines << (item.remove ? removeLine(item.target) : trashLine(item.target, item.destination, ::getuid()));
        // The outcome, a dismissed prompt included, shows in what is still there.
        (void)Shell::runAdmin(lines.join(QStringLiteral("; ")));
        return std::nullopt;
    }
    QList<Platform::RootOp> ops;
    for (const Retried& item : retried) {
        const QString folder = PathNames::parent(item.target);
        const QString name = lastComponent(item.target);
        // Each operation names a folder and an entry within it, not a full path to look up again.
        ops << (item.remove
                ? Platform::RootOp::remove(folder, name)
                : Platform::RootOp::moveToTrash(folder, name, trash, lastComponent(item.destination), ::getuid()));
    }
    const auto command = Shell::rootHelperCommand(ops);
    // Without a command, there is one default result per operation, matching the count that retry
    // indexes by.
    if (!command)
        return QList<Platform::RootResult>(ops.size());
    const Shell::Result result = Shell::runAdmin(command->line, command->input);
    // A failed run is read as empty output, still sized to the number of operations.
    return Platform::rootHelperResults(result.ok ? result.out : QString(), ops.size());
}

void retry(const QList<Entry>& failed, const Places& places, Outcome& outcome)
{
    QList<Retried> retried;
    // One timestamp serves the whole batch; the index within retried keeps destinations apart,
    // such as "<trash>/cache S-0" and "<trash>/cache S-1".
    const qint64 seconds = QDateTime::currentSecsSinceEpoch();
    for (const Entry& entry : failed) {
        const auto target = retryTarget(entry.url, places.prefixes);
        if (!target)
            continue;
        // An item already inside the Trash is deleted rather than moved into the Trash again.
        Retried item { entry, *target, entry.permanent || target->startsWith(places.trash + u'/'), {} };
        if (!item.remove)
            item.destination = trashDestination(places.trash, lastComponent(item.target), seconds, int(retried.size()));
        retried.append(item);
    }
    // When no failure lies below a prefix, no prompt is shown.
    if (retried.isEmpty())
        return;
    const auto results = runRetries(retried, places.trash);

    for (qsizetype i = 0; i < retried.size(); ++i) {
        const Retried& item = retried[i];
        // Still on disk: its failure name stays.
        if (FS::exists(item.entry.url))
            continue;
        // What went away by itself meanwhile is no failure, but nothing was freed either.
        outcome.failureNames.removeOne(lastComponent(item.entry.url));
        // With helper results, an item that is gone without a done result counts as vanished by
        // itself.
        if (results && !results->at(i).done)
            continue;
        if (item.remove) {
            outcome.freed += item.entry.size;
            if (directlyIn(places.trash, item.target))
                Platform::forgetTrashEntry(item.target);
        } else {
            outcome.trashed += item.entry.size;
            // The helper reports the name it used; a Mac uses the planned destination.
            const QString inTrash = results ? places.trash + u'/' + results->at(i).trashName : item.destination;
            // The Trash record is written only when the moved item is really there.
            if (FS::exists(inTrash))
                Platform::recordTrashEntry(inTrash, item.entry.url);
        }
    }
}

} // namespace

Places currentPlaces()
{
    const QString trash = resolvedOrClean(Platform::trashFilesFolder());
    const QString home = resolvedOrClean(FS::home());
    // Prefixes are the Trash, the system Applications folder, and the home Applications and
    // Library folders, each ending in "/".
    return { trash,
        { trash + u'/', resolvedOrClean(Platform::systemPath(QStringLiteral("/Applications"))) + u'/',
            home + QStringLiteral("/Applications/"), home + QStringLiteral("/Library/") } };
}

std::optional<QString> retryTarget(const QString& path, const QStringList& prefixes)
{
    // Relative paths and ".." components are refused before anything is resolved.
    if (!path.startsWith(u'/') || path.split(u'/').contains(QStringLiteral("..")))
        return std::nullopt;
    const auto target = FS::realPlace(path);
    if (!target || lastComponent(*target).isEmpty())
        return std::nullopt;
    for (const QString& prefix : prefixes) {
        // Strictly below: a target equal to "/Applications/" itself does not qualify, only
        // something inside it.
        if (target->startsWith(prefix) && target->size() > prefix.size())
            return target;
    }
    return std::nullopt;
}

QString trashDestination(const QString& trash, const QString& name, qint64 seconds, int number)
{
    return trash + u'/' + name + u' ' + QString::number(seconds) + u'-' + QString::number(number);
}

QString removeLine(const QString& target)
{
    const QString q = Shell::q(target);
    // The ";" lets rm run even when chflags fails, and chflags errors are discarded.
    return QStringLiteral("/usr/bin/chflags -R nouchg,noschg ") + q + QStringLiteral(" 2>/dev/null; /bin/rm -rf ") + q;
}

QString trashLine(const QString& target, const QString& destination, uint uid)
{
    const QString q = Shell::q(target);
    const QString dq = Shell::q(destination);
    // mv -n never replaces what is at the destination; chown runs only if mv succeeded, and -h
    // changes links themselves.
    return QStringLiteral("/usr/bin/chflags -R nouchg,noschg ") + q + QStringLiteral(" 2>/dev/null; /bin/mv -n ") + q
        + u' ' + dq + QStringLiteral(" && /usr/sbin/chown -R -h ") + QString::number(uid) + u' ' + dq;
}

Outcome clean(const QList<Entry>& entries, FS::Stop stop)
{
    Outcome outcome;
    // The Trash folder is resolved so firstPass can compare it against resolved parents.
    const QList<Entry> failed = firstPass(entries, resolvedOrClean(Platform::trashFilesFolder()), outcome, stop);
    // The places are taken after the first pass, which makes the Trash folder when missing.
    if (!failed.isEmpty() && !FS::raised(stop))
        retry(failed, currentPlaces(), outcome);
    return outcome;
}

QString failureMessage(const QStringList& names)
{
    // The count of all names comes first, however many are listed after it.
    QString text = LF("%ld itens não puderam ser removidos (em uso ou protegidos pelo sistema): ", names.size());
    QStringList shown;
    // At most six names, each isolated; with eight names the text gives the count 8, six names and
    // then "…".
    for (const QString& name : names.mid(0, 6))
        shown << Bidi::name(name);
    text += shown.join(QStringLiteral(", "));
    if (names.size() > 6)
        text += u'…';
    return text;
}

} // namespace Cleaner
