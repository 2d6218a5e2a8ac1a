#include "core/AdminFiles.h"

#include "core/Cleaner.h"
#include "core/FS.h"
#include "core/PathNames.h"
#include "platform/RootHelper.h"
#include "platform/StartupFolders.h"
#include "platform/SystemPaths.h"
#include "platform/ToolForms.h"
#include "platform/Trash.h"

#include <QDir>

#include <cerrno>

namespace AdminFiles {
namespace {

// The Mac's Trash folder is ~/.Trash; this host has its own (Platform::trashFilesFolder).
QString trashFolder()
{
    return Platform::currentHost() == Platform::Host::MacOS ? FS::home() + QStringLiteral("/.Trash")
                                                            : Platform::trashFilesFolder();
}

QString resolvedOrClean(const QString& path)
{
    return FS::resolved(path).value_or(QDir::cleanPath(path));
}

// The places the uninstaller's and the startup items' scans look in, each ending in "/": the
// administrator acts on nothing else. The home's own folders are taken as named below the
// resolved home, so that a link there (~/Applications leading into another user's folder)
// leads out of them.
QStringList places()
{
    const QString home = resolvedOrClean(FS::home());
    QStringList prefixes { home + QStringLiteral("/Applications/"), home + QStringLiteral("/Library/") };
    prefixes << resolvedOrClean(Platform::systemPath(QStringLiteral("/Applications"))) + u'/';
    // The user's own startup items are moved with the user's rights, never by the administrator.
    for (const Platform::StartupFolder& folder : Platform::startupFolders()) {
        if (folder.scope != Platform::StartupScope::user)
            prefixes << resolvedOrClean(folder.path) + u'/';
    }
    return prefixes;
}

// Runs one operation of the root helper, after `first`; the error text when it did not
// run through.
Shell::Result runHelper(const Platform::RootOp& op, const QString& first, Platform::RootResult& result)
{
    const auto command = Shell::rootHelperCommand({ op });
    if (!command) // root may not run our helper: there is no administrator work to offer
        return { false, qt_error_string(EPERM) };
    // The helper's list comes on the standard input, which `first` must leave to it.
    const QString line = first.isEmpty() ? command->line : first + QStringLiteral(" </dev/null; ") + command->line;
    const Shell::Result run = Shell::runAdmin(line, command->input);
    if (!run.ok)
        return run;
    result = Platform::rootHelperResults(run.out, 1).value(0);
    if (!result.done)
        return { false, qt_error_string(result.error) };
    return { true, run.out };
}

} // namespace

QString freeName(const QString& trash, const QString& name)
{
    QString candidate = name;
    for (int number = 2; FS::exists(trash + u'/' + candidate); ++number)
        candidate = name + u'.' + QString::number(number);
    return candidate;
}

QString macMoveLine(const QString& path, const QString& destination, const QString& first)
{
    const QString move = QStringLiteral("mv -n ") + Shell::q(path) + u' ' + Shell::q(destination);
    return first.isEmpty() ? move : first + QStringLiteral("; ") + move;
}

QString macRemoveEmptiedLine(const QString& folder)
{
    const QString q = Shell::q(folder);
    return QStringLiteral("/bin/rm -f ") + q + QStringLiteral("/.DS_Store ") + q
        + QStringLiteral("/.localized; /bin/rmdir ") + q;
}

Shell::Result moveToTrash(const QString& path, const QString& first)
{
    // Only what lies where the scans look: anything else fails without a prompt.
    const auto target = Cleaner::retryTarget(path, places());
    if (!target)
        return { false, qt_error_string(EPERM) };
    const QString name = PathNames::lastComponent(*target);
    if (Platform::currentHost() == Platform::Host::MacOS) {
        const QString trash = trashFolder();
        const Shell::Result run = Shell::runAdmin(macMoveLine(*target, trash + u'/' + freeName(trash, name), first));
        return { run.ok && !FS::exists(path), run.out };
    }
    if (!Platform::makeHomeTrash())
        return { false, qt_error_string(ENOENT) };
    const QString trash = resolvedOrClean(trashFolder());
    Platform::RootResult result;
    const Shell::Result run = runHelper(
        Platform::RootOp::moveToTrash(PathNames::parent(*target), name, trash, name, std::nullopt), first, result);
    if (run.ok)
        Platform::recordTrashEntry(trashFolder() + u'/' + result.trashName, path);
    return run;
}

void removeEmptied(const QString& folder)
{
    const auto target = Cleaner::retryTarget(folder, places());
    if (!target)
        return;
    if (Platform::currentHost() == Platform::Host::MacOS) {
        (void)Shell::runAdmin(macRemoveEmptiedLine(*target));
        return;
    }
    Platform::RootResult result;
    (void)runHelper(
        Platform::RootOp::removeEmptied(PathNames::parent(*target), PathNames::lastComponent(*target)), {}, result);
}

} // namespace AdminFiles
