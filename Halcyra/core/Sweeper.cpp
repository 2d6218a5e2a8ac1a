/*
 * Holds the junk rule table and scans the file system against it, without changing anything.
 * scanJunk walks rules() in table order; for each rule, scanRule expands every path, and
 * candidates yields either the location itself or its direct children. Candidates are then dropped
 * when named .DS_Store, when holding the app's bundle identifier, when outside the rule's
 * extension set, or when their size is not positive. Items are sorted largest first per rule, and
 * a group is kept only when its rule found something. The table is built on the first call to
 * rules() and shared after that.
 */
#include "core/Sweeper.h"

#include "core/FS.h"
#include "core/L.h"
#include "core/PathNames.h"
#include "platform/PathCodec.h"
#include "platform/Trash.h"

#include <algorithm>
#include <sys/stat.h>

namespace Sweeper {
namespace {

// Arguments left off take JunkRule's defaults; only the installers rule passes an extension set,
// which makes scanRule keep just the files whose lowercased extension is in it.
QList<JunkRule> buildRules()
{
    // These are prefixes joined by plain concatenation, so each ends with a slash.
    const QString xc = QStringLiteral("~/Library/Developer/Xcode/");
    const QString adobe = QStringLiteral("~/Library/Application Support/Adobe/Common/");
    QList<JunkRule> table;
    table.append(
        { QStringLiteral("caches"), L("Caches de apps"), L("~/Library/Caches — recriados automaticamente pelos apps"),
            QStringLiteral("shippingbox.fill"), { QStringLiteral("~/Library/Caches") } });
    table.append({ QStringLiteral("logs"), L("Logs e relatórios de falha"), L("~/Library/Logs e DiagnosticReports"),
        QStringLiteral("doc.text.fill"), { QStringLiteral("~/Library/Logs") } });
    table.append(
        { QStringLiteral("state"), L("Estado salvo de janelas"), QStringLiteral("~/Library/Saved Application State"),
            QStringLiteral("macwindow.on.rectangle"), { QStringLiteral("~/Library/Saved Application State") } });
    table.append({ QStringLiteral("xcode"), L("Xcode e simuladores"),
        L("DerivedData, DeviceSupport, caches de simulador"), QStringLiteral("hammer.fill"),
        { xc + QStringLiteral("DerivedData"), xc + QStringLiteral("iOS DeviceSupport"),
            xc + QStringLiteral("macOS DeviceSupport"), xc + QStringLiteral("watchOS DeviceSupport"),
            QStringLiteral("~/Library/Developer/CoreSimulator/Caches") },
        false });
    table.append({ QStringLiteral("devcache"), L("Caches de desenvolvimento"),
        QStringLiteral("npm, pnpm, yarn, Gradle, Android"), QStringLiteral("terminal.fill"),
        { QStringLiteral("~/.npm/_cacache"), QStringLiteral("~/Library/pnpm/store"),
            QStringLiteral("~/.yarn/berry/cache"), QStringLiteral("~/.gradle/caches"),
            QStringLiteral("~/.android/cache"), QStringLiteral("~/.cocoapods/repos") },
        false });
    table.append({ QStringLiteral("media"), L("Cache de mídia (Adobe, Spotify…)"),
        L("Media Cache do Premiere/After Effects, cache do Spotify"), QStringLiteral("film.stack.fill"),
        { adobe + QStringLiteral("Media Cache Files"), adobe + QStringLiteral("Media Cache"),
            adobe + QStringLiteral("Peak Files"),
            QStringLiteral("~/Library/Application Support/Spotify/PersistentCache") },
        false });
    table.append({ QStringLiteral("dotcache"), L("Cache de ferramentas (~/.cache)"),
        L("Pode conter modelos de IA baixados — revise antes"), QStringLiteral("cpu.fill"),
        { QStringLiteral("~/.cache") }, true, false });
    table.append({ QStringLiteral("archives"), L("Arquivos do Xcode (Archives)"),
        L("Builds arquivados — só apague se não precisar mais"), QStringLiteral("archivebox.fill"),
        { xc + QStringLiteral("Archives") }, true, false, false });
    table.append({ QStringLiteral("mail"), L("Anexos baixados do Mail"), L("Cópias locais de anexos já abertos"),
        QStringLiteral("paperclip"),
        { QStringLiteral("~/Library/Containers/com.apple.mail/Data/Library/Mail Downloads") }, true, false });
    table.append({ QStringLiteral("installers"), L("Instaladores em Downloads"),
        L(".dmg, .pkg e .iso esquecidos em ~/Downloads"), QStringLiteral("opticaldiscdrive.fill"),
        { QStringLiteral("~/Downloads") }, true, false, false,
        QSet<QString> { QStringLiteral("dmg"), QStringLiteral("pkg"), QStringLiteral("mpkg"), QStringLiteral("iso"),
            QStringLiteral("xip") } });
    // "~/.Trash" is redirected by expandTilde to the platform's Trash folder, and this is the one
    // rule whose hidden children are listed.
    table.append({ QStringLiteral("trash"), L("Lixeira"), L("Esvaziar a Lixeira (definitivo)"),
        QStringLiteral("trash.fill"), { QStringLiteral("~/.Trash") } });
    return table;
}

// "~" is the home folder, and "~/.Trash", the user's Trash, is this host's Trash folder.
QString expandTilde(const QString& path, const QString& home)
{
    // Compared on the exact text before any expansion, so only this literal path is redirected.
    if (path == QLatin1String("~/.Trash"))
        return Platform::trashFilesFolder();
    // With home "/Users/x", "~/Library/Logs" becomes "/Users/x/Library/Logs"; a path without a
    // leading "~" is returned unchanged.
    return path.startsWith(u'~') ? home + path.mid(1) : path;
}

// What a location offers: its children, or itself. A location that is itself a symbolic
// link offers no children: they would lie outside the folder the rule names.
QList<QString> candidates(const JunkRule& rule, const QString& location)
{
    struct stat st { };
    // lstat looks at the location itself, not a link's target, so a missing location yields
    // nothing and a link is seen as a link.
    if (::lstat(Platform::encodePath(location).constData(), &st) != 0)
        return {};
    // A rule that takes its location whole offers it even when it is a link.
    if (!rule.children)
        return { location };
    if (S_ISLNK(st.st_mode))
        return {};
    QList<QString> found;
    // Hidden children are listed only for the trash rule.
    for (const FS::Child& child : FS::children(location, rule.id == QLatin1String("trash")))
        found.append(child.path);
    return found;
}

QList<JunkItem> scanRule(const JunkRule& rule, const QString& home, const QString& ownID)
{
    QList<JunkItem> items;
    for (const QString& path : rule.paths) {
        const QString location = expandTilde(path, home);
        for (const QString& candidate : candidates(rule, location)) {
            const QString name = PathNames::lastComponent(candidate);
            // Any name merely containing the bundle identifier is skipped, not only an exact
            // match.
            if (name == QLatin1String(".DS_Store") || name.contains(ownID))
                continue;
            // The extension is lowercased before the lookup, so case in the file name does not
            // matter.
            if (rule.extensions && !rule.extensions->contains(PathNames::extension(name).toLower()))
                continue;
            const qint64 size = FS::size(candidate);
            // Items whose measured size is zero or negative are never offered.
            if (size <= 0)
                continue;
            // Preselection follows the rule, except that names starting with "com.apple." always
            // stay unticked, such as a cache folder "com.apple.Safari".
            const bool selected = rule.preselect && !name.startsWith(QLatin1String("com.apple."));
            // Children are labelled by their own name; a location taken whole is labelled by
            // FS::pretty of its path.
            items.append(JunkItem(candidate, rule.children ? name : FS::pretty(candidate), size, selected));
        }
    }
    // stable_sort keeps listing order among items of equal size.
    std::stable_sort(items.begin(), items.end(), [](const JunkItem& a, const JunkItem& b) { return a.size > b.size; });
    return items;
}

} // namespace

const QList<JunkRule>& rules()
{
    // A function-local static: built on the first call, with its initialisation guarded by the
    // language against concurrent first calls.
    static const QList<JunkRule> table = buildRules();
    return table;
}

QString ownBundleID()
{
    // A Mac bundle carries its identifier; elsewhere there is no bundle to ask.
    return QStringLiteral("com.norvell.Halcyra");
}

QList<JunkGroup> scanJunk(const Progress& progress)
{
    const QString home = FS::home();
    const QString ownID = ownBundleID();
    QList<JunkGroup> groups;
    for (const JunkRule& rule : rules()) {
        // Progress fires twice for every rule, including rules that find nothing, so a caller sees
        // each title in turn.
        if (progress)
            progress(rule.title, 0);
        QList<JunkItem> items = scanRule(rule, home, ownID);
        qint64 total = 0;
        for (const JunkItem& item : items)
            total += item.size;
        if (progress)
            progress(rule.title, total);
        // A rule with no items produces no group, though its zero total was already reported.
        if (!items.isEmpty())
            groups.append({ rule.id, rule.title, rule.detail, rule.symbol, rule.permanent, std::move(items) });
    }
    return groups;
}

} // namespace Sweeper
