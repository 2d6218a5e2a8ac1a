#include "core/Cleaner.h"

#include "core/FS.h"
#include "core/L.h"
#include "core/Shell.h"
#include "platform/PathCodec.h"
#include "platform/SystemPaths.h"
#include "platform/Trash.h"

#include <QDateTime>
#include <QDir>

#include <cstdlib>
#include <unistd.h>

namespace Cleaner {
namespace {

QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The path with every link resolved, or nothing when it cannot be.
std::optional<QString> resolved(const QString& path)
{
    char* real = ::realpath(Platform::encodePath(path).constData(), nullptr);
    if (!real)
        return std::nullopt;
    const QString result = Platform::decodePath(real, qsizetype(::strlen(real)));
    std::free(real);
    return result;
}

QString resolvedOrClean(const QString& path)
{
    return resolved(path).value_or(QDir::cleanPath(path));
}

bool directlyIn(const QString& folder, const QString& path)
{
    return parentOf(path) == folder;
}

// The first pass, as the user.
QList<Entry> firstPass(const QList<Entry>& entries, const QString& trash, Outcome& outcome)
{
    QList<Entry> failed;
    for (const Entry& entry : entries) {
        if (entry.permanent) {
            if (FS::removeTree(entry.url)) {
                outcome.freed += entry.size;
                if (resolvedOrClean(parentOf(entry.url)) == trash)
                    Platform::forgetTrashEntry(entry.url);
                continue;
            }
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

void retry(const QList<Entry>& failed, const Places& places, Outcome& outcome)
{
    QList<Retried> retried;
    QStringList lines;
    const qint64 seconds = QDateTime::currentSecsSinceEpoch();
    for (const Entry& entry : failed) {
        const auto target = retryTarget(entry.url, places.prefixes);
        if (!target)
            continue;
        Retried item { entry, *target, entry.permanent || target->startsWith(places.trash + u'/'), {} };
        if (item.remove) {
            lines.append(removeLine(item.target));
        } else {
            item.destination = trashDestination(places.trash, lastComponent(item.target), seconds, int(retried.size()));
            lines.append(trashLine(item.target, item.destination, ::getuid()));
        }
        retried.append(item);
    }
    if (retried.isEmpty())
        return;
    // The outcome, a dismissed prompt included, shows in what is still there.
    (void)Shell::runAdmin(lines.join(QStringLiteral("; ")));

    for (const Retried& item : retried) {
        if (FS::exists(item.entry.url))
            continue;
        if (item.remove) {
            outcome.freed += item.entry.size;
            if (directlyIn(places.trash, item.target))
                Platform::forgetTrashEntry(item.target);
        } else {
            outcome.trashed += item.entry.size;
            if (FS::exists(item.destination))
                Platform::recordTrashEntry(item.destination, item.entry.url);
        }
        outcome.failureNames.removeOne(lastComponent(item.entry.url));
    }
}

} // namespace

Places currentPlaces()
{
    const QString trash = resolvedOrClean(Platform::trashFilesFolder());
    const QString home = resolvedOrClean(FS::home());
    return { trash,
        { trash + u'/', resolvedOrClean(Platform::systemPath(QStringLiteral("/Applications"))) + u'/',
            home + QStringLiteral("/Applications/"), home + QStringLiteral("/Library/") } };
}

std::optional<QString> retryTarget(const QString& path, const QStringList& prefixes)
{
    if (!path.startsWith(u'/') || path.split(u'/').contains(QStringLiteral("..")))
        return std::nullopt;
    const QString clean = QDir::cleanPath(path);
    const QString name = lastComponent(clean);
    if (name.isEmpty())
        return std::nullopt;
    const auto parent = resolved(parentOf(clean));
    if (!parent)
        return std::nullopt;
    const QString target = (*parent == QLatin1String("/") ? QString() : *parent) + u'/' + name;
    for (const QString& prefix : prefixes) {
        if (target.startsWith(prefix) && target.size() > prefix.size())
            return target;
    }
    return std::nullopt;
}

QString trashDestination(const QString& trash, const QString& name, qint64 seconds, int number)
{
    return trash + u'/' + name + u' ' + QString::number(seconds) + u'-' + QString::number(number);
}

QString removeLine(const QString& target, Platform::Host host)
{
    const QString q = Shell::q(target);
    return Platform::toolForm(QStringLiteral("/usr/bin/chflags -R"), host) + QStringLiteral(" nouchg,noschg ") + q
        + QStringLiteral(" 2>/dev/null; ") + Platform::toolForm(QStringLiteral("/bin/rm -rf"), host) + u' ' + q;
}

QString trashLine(const QString& target, const QString& destination, uint uid, Platform::Host host)
{
    const QString q = Shell::q(target);
    const QString dq = Shell::q(destination);
    return Platform::toolForm(QStringLiteral("/usr/bin/chflags -R"), host) + QStringLiteral(" nouchg,noschg ") + q
        + QStringLiteral(" 2>/dev/null; ") + Platform::toolForm(QStringLiteral("/bin/mv -n"), host) + u' ' + q + u' '
        + dq + QStringLiteral(" && ") + Platform::toolForm(QStringLiteral("/usr/sbin/chown -R -h"), host) + u' '
        + QString::number(uid) + u' ' + dq;
}

Outcome clean(const QList<Entry>& entries)
{
    const Places places = currentPlaces();
    Outcome outcome;
    const QList<Entry> failed = firstPass(entries, places.trash, outcome);
    if (!failed.isEmpty())
        retry(failed, places, outcome);
    return outcome;
}

QString failureMessage(const QStringList& names)
{
    QString text = LF("%ld itens não puderam ser removidos (em uso ou protegidos pelo sistema): ", names.size());
    text += names.mid(0, 6).join(QStringLiteral(", "));
    if (names.size() > 6)
        text += u'…';
    return text;
}

} // namespace Cleaner
