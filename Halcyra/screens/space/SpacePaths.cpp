/*
 * Path helpers for the disk-space page, working on path text except for locked, which also calls
 * FS::isProtected. Trailing slashes are dropped before any comparison, so "/a/b/" and "/a/b" count
 * as the same folder. The Trash check compares whole path components, and locked applies it both
 * to the child's own path and to the child's path rebuilt under the resolved folder.
 */
#include "screens/space/SpacePaths.h"

#include "core/FS.h"
#include "core/PathNames.h"

#include <algorithm>

namespace SpacePaths {
namespace {

QString withoutTrailingSlash(QString path)
{
    // A lone "/" is kept: "/Users/a//" becomes "/Users/a", and "/" stays "/".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

QStringList crumbs(const QString& current)
{
    constexpr qsizetype most = 5;
    QStringList list;
    QString folder = withoutTrailingSlash(current);
    // The walk stops at "/", at an empty path, or after five folders. For "/a/b/c/d/e/f" it yields
    // "/a/b" through "/a/b/c/d/e/f", root side first.
    while (!folder.isEmpty() && folder != QLatin1String("/") && list.size() < most) {
        list.prepend(folder);
        folder = PathNames::parent(folder);
    }
    return list;
}

QString crumbName(const QString& crumb)
{
    return PathNames::lastComponent(withoutTrailingSlash(crumb));
}

QString centerName(const QString& current)
{
    const QString folder = withoutTrailingSlash(current);
    return folder == QLatin1String("/") ? QStringLiteral("Macintosh HD") : PathNames::lastComponent(folder);
}

bool insideTrash(const QString& path, const QString& trashFiles)
{
    const QString trash = withoutTrailingSlash(trashFiles);
    const QString clean = withoutTrailingSlash(path);
    // An empty trash path never matches. The added "/" keeps a sibling such as "/x/.Trash2" from
    // counting as inside "/x/.Trash".
    return !trash.isEmpty() && (clean == trash || clean.startsWith(trash + u'/'));
}

bool locked(const QString& path, const QString& resolvedFolder, const QString& trashFiles)
{
    if (FS::isProtected(path) || insideTrash(path, trashFiles))
        return true;
    const QString folder = withoutTrailingSlash(resolvedFolder);
    const QString name = PathNames::lastComponent(path);
    // The child's name is rebuilt under the resolved folder, so a folder reached through a link
    // into the Trash still locks its children. At "/" this avoids a doubled slash.
    return insideTrash(folder == QLatin1String("/") ? u'/' + name : folder + u'/' + name, trashFiles);
}

QList<Cleaner::Entry> itemsToMove(const QList<SizeEntry>& entries, const QSet<QString>& selected)
{
    QList<Cleaner::Entry> items;
    for (const SizeEntry& entry : entries) {
        if (selected.contains(entry.id()))
            items.append({ entry.url, false, std::max<qint64>(entry.size, 0) });
    }
    return items;
}

} // namespace SpacePaths
