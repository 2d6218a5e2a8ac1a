#include "core/AdminFiles.h"

#include "core/FS.h"
#include "core/PathNames.h"
#include "platform/RootHelper.h"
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
    const QString name = PathNames::lastComponent(QDir::cleanPath(path));
    if (Platform::currentHost() == Platform::Host::MacOS) {
        const QString trash = trashFolder();
        const Shell::Result run = Shell::runAdmin(macMoveLine(path, trash + u'/' + freeName(trash, name), first));
        return { run.ok && !FS::exists(path), run.out };
    }
    const auto folder = FS::resolved(PathNames::parent(QDir::cleanPath(path)));
    if (!Platform::makeHomeTrash() || !folder)
        return { false, qt_error_string(ENOENT) };
    const QString trash = FS::resolved(trashFolder()).value_or(trashFolder());
    Platform::RootResult result;
    const Shell::Result run
        = runHelper(Platform::RootOp::moveToTrash(*folder, name, trash, name, std::nullopt), first, result);
    if (run.ok)
        Platform::recordTrashEntry(trashFolder() + u'/' + result.trashName, path);
    return run;
}

void removeEmptied(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (Platform::currentHost() == Platform::Host::MacOS) {
        (void)Shell::runAdmin(macRemoveEmptiedLine(clean));
        return;
    }
    const auto above = FS::resolved(PathNames::parent(clean));
    if (!above)
        return;
    Platform::RootResult result;
    (void)runHelper(Platform::RootOp::removeEmptied(*above, PathNames::lastComponent(clean)), {}, result);
}

} // namespace AdminFiles
