/*
 * Decides whether a path is a package, a folder that is shown as one item. The last name must have
 * an extension after a non-empty stem, the path itself must be a directory (a symbolic link is not
 * followed), and the lowercased extension must be in a fixed set.
 */
#include "platform/Package.h"

#include "platform/PathCodec.h"

#include <QSet>

#include <sys/stat.h>

namespace Platform {
namespace {

// Extensions of the package types a Mac declares for applications and their parts,
// libraries of media apps, document bundles and developer bundles.
const QSet<QString>& packageExtensions()
{
    // Built once on first use; C++ makes that first construction thread-safe.
    static const QSet<QString> extensions {
        QStringLiteral("app"),
        QStringLiteral("appex"),
        QStringLiteral("bundle"),
        QStringLiteral("framework"),
        QStringLiteral("plugin"),
        QStringLiteral("kext"),
        QStringLiteral("xpc"),
        QStringLiteral("prefpane"),
        QStringLiteral("qlgenerator"),
        QStringLiteral("mdimporter"),
        QStringLiteral("saver"),
        QStringLiteral("wdgt"),
        QStringLiteral("component"),
        QStringLiteral("vst"),
        QStringLiteral("vst3"),
        QStringLiteral("photoslibrary"),
        QStringLiteral("photolibrary"),
        QStringLiteral("migratedphotolibrary"),
        QStringLiteral("aplibrary"),
        QStringLiteral("musiclibrary"),
        QStringLiteral("tvlibrary"),
        QStringLiteral("imovielibrary"),
        QStringLiteral("theater"),
        QStringLiteral("fcpbundle"),
        QStringLiteral("logicx"),
        QStringLiteral("band"),
        QStringLiteral("pages"),
        QStringLiteral("numbers"),
        QStringLiteral("key"),
        QStringLiteral("rtfd"),
        QStringLiteral("scptd"),
        QStringLiteral("workflow"),
        QStringLiteral("xcodeproj"),
        QStringLiteral("xcworkspace"),
        QStringLiteral("xcarchive"),
        QStringLiteral("playground"),
        QStringLiteral("dsym"),
        QStringLiteral("pkg"),
        QStringLiteral("mpkg"),
        QStringLiteral("sparsebundle"),
        QStringLiteral("download"),
    };
    return extensions;
}

} // namespace

bool isPackage(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // Rejects a path with no dot, a dot only in a folder's name, and a name that starts with its
    // dot: "/a/.app" has slash 2 and dot 3, so 3 <= 3 returns false.
    if (dot <= slash + 1)
        return false;
    struct stat st { };
    // Text checks come first, so the stat call is made only for candidates; lstat reports a link
    // as a link, which is not a directory.
    if (::lstat(encodePath(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // Lowercased so that "Tool.APP" counts; a trailing dot leaves an empty extension, which is not
    // in the set.
    return packageExtensions().contains(path.mid(dot + 1).toLower());
}

} // namespace Platform
