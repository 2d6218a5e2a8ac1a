// The applications the user may remove, and what each leaves in the user's Library.
#include "core/Sweeper.h"

#include "core/FS.h"
#include "core/PathNames.h"
#include "core/PropertyList.h"
#include "platform/SystemPaths.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

namespace Sweeper {
namespace {

bool isAppName(const QString& path)
{
    return PathNames::extension(PathNames::lastComponent(path)) == QLatin1String("app");
}

// Bundles in the roots and one folder below them, in listing order.
QStringList candidateBundles()
{
    const QString utilities = Platform::systemPath(QStringLiteral("/Applications/Utilities"));
    const QStringList roots { Platform::systemPath(QStringLiteral("/Applications")),
        Platform::systemPath(QStringLiteral("/Applications/Setapp")), utilities,
        FS::home() + QStringLiteral("/Applications") };
    QStringList bundles;
    for (const QString& root : roots) {
        for (const FS::Child& child : FS::children(root, false)) {
            if (isAppName(child.path)) {
                bundles.append(child.path);
            } else if (child.isDir && child.path != utilities) {
                for (const FS::Child& inner : FS::children(child.path, false)) {
                    if (isAppName(inner.path))
                        bundles.append(inner.path);
                }
            }
        }
    }
    return bundles;
}

// The bundle's information property list: Contents/Info.plist of an application, or
// Info.plist at the top of a shallow bundle, read through a link. Nothing when the bundle is
// not a folder.
std::optional<PropertyList::Dictionary> bundleInfo(const QString& bundle)
{
    if (!FS::isDir(bundle))
        return std::nullopt;
    if (auto info = PropertyList::readDictionary(bundle + QStringLiteral("/Contents/Info.plist")))
        return info;
    return PropertyList::readDictionary(bundle + QStringLiteral("/Info.plist"));
}

// Lower-cased, without the suffixes that preference, saved-state and cookie files add.
QString stemOf(const QString& name)
{
    QString stem = name.toLower();
    for (const char* suffix : { ".plist", ".savedstate", ".binarycookies" }) {
        if (stem.endsWith(QLatin1String(suffix)))
            stem.chop(qsizetype(std::strlen(suffix)));
    }
    return stem;
}

// An identifier the identifier rule may look for: a reverse-domain name of four characters
// or more, every part of it named. A short one ("e", "com", ".") is contained in nearly every
// name, so it would claim most of the Library; an empty one in every name; one with an empty
// part ("com.", ".com.x", "com..x") in the names of every other vendor's files.
bool isDistinctive(const QString& bundleID)
{
    if (bundleID.size() < 4 || !bundleID.contains(u'.'))
        return false;
    const QStringList parts = bundleID.split(u'.');
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString& part) { return part.isEmpty(); });
}

} // namespace

QList<AppInfo> scanApps()
{
    const QString ownID = ownBundleID();
    QList<AppInfo> apps;
    QSet<QString> taken;
    for (const QString& bundle : candidateBundles()) {
        const auto info = bundleInfo(bundle);
        const auto bundleID = info ? PropertyList::text(*info, QStringLiteral("CFBundleIdentifier")) : std::nullopt;
        if (!bundleID || bundleID->startsWith(QLatin1String("com.apple.")) || *bundleID == ownID
            || taken.contains(bundle))
            continue;
        taken.insert(bundle);
        apps.append({ bundle, PathNames::withoutExtension(PathNames::lastComponent(bundle)), *bundleID,
            PropertyList::text(*info, QStringLiteral("CFBundleShortVersionString")).value_or(QString()) });
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(apps.begin(), apps.end(),
        [&collator](const AppInfo& a, const AppInfo& b) { return collator.compare(a.name, b.name) < 0; });
    return apps;
}

const QStringList& leftoverDirs()
{
    static const QStringList dirs { QStringLiteral("Application Support"), QStringLiteral("Caches"),
        QStringLiteral("Preferences"), QStringLiteral("Containers"), QStringLiteral("Group Containers"),
        QStringLiteral("Logs"), QStringLiteral("Saved Application State"), QStringLiteral("HTTPStorages"),
        QStringLiteral("WebKit"), QStringLiteral("Cookies"), QStringLiteral("LaunchAgents"),
        QStringLiteral("Application Scripts"), QStringLiteral("Preferences/ByHost") };
    return dirs;
}

QList<JunkItem> leftovers(const AppInfo& app)
{
    const QString id = isDistinctive(app.bundleID) ? app.bundleID.toLower() : QString();
    const QString name = app.name.toLower();
    const QString library = FS::home() + QStringLiteral("/Library/");
    // The folders searched are nobody's leftovers, whatever an app is named.
    QSet<QString> searched;
    for (const QString& dir : leftoverDirs())
        searched.insert(library + dir);
    QList<JunkItem> items;
    for (const QString& dir : leftoverDirs()) {
        for (const FS::Child& child : FS::children(library + dir, false)) {
            if (searched.contains(child.path))
                continue;
            const QString stem = stemOf(PathNames::lastComponent(child.path));
            const bool belongs = (!id.isEmpty() && stem.contains(id)) || (name.size() > 3 && stem == name);
            if (belongs)
                items.append(JunkItem(child.path, FS::pretty(child.path), FS::size(child.path), true));
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const JunkItem& a, const JunkItem& b) { return a.size > b.size; });
    return items;
}

} // namespace Sweeper
