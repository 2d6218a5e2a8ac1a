/*
 * Builds the single shell line that switches a startup item off before its file is moved.
 * disableLine takes the launchctl form on a Mac. Elsewhere it asks which startup folder holds the
 * file and builds a systemctl line only when that folder holds service units. Both forms quote the
 * path or unit with Shell::q and end with the shared error redirect.
 */
#include "core/AgentCommands.h"

#include "core/PathNames.h"
#include "core/Shell.h"
#include "platform/StartupFolders.h"
#include "platform/SystemPaths.h"

namespace AgentCommands {
namespace {

// Appended to every line so that a failing command prints nothing; its exit status is never read.
const QString dropErrors = QStringLiteral(" 2>/dev/null");

QString launchctlLine(const AgentItem& item, uint uid)
{
    // Both conditions are needed: a file under /Library/LaunchDaemons that is marked userOwned
    // still goes to the user's GUI domain.
    const bool daemon
        = !item.userOwned && item.url.startsWith(Platform::systemPath(QStringLiteral("/Library/LaunchDaemons")));
    // For example, uid 501 gives "gui/501" for every job that is not a daemon.
    const QString domain = daemon ? QStringLiteral("system") : QStringLiteral("gui/") + QString::number(uid);
    return QStringLiteral("launchctl bootout ") + domain + u' ' + Shell::q(item.url) + dropErrors;
}

QString systemctlLine(const Platform::StartupFolder& folder, const QString& unit)
{
    QString options;
    switch (folder.scope) {
    case Platform::StartupScope::user:
        options = QStringLiteral("--user disable --now");
        break;
    case Platform::StartupScope::allUsers:
        options = QStringLiteral("--global disable");
        break;
    case Platform::StartupScope::system:
        options = QStringLiteral("disable --now");
        break;
    }
    // "--": a unit's name is a file name found on disk, and may begin with "-".
    return QStringLiteral("systemctl ") + options + QStringLiteral(" -- ") + Shell::q(unit) + dropErrors;
}

} // namespace

QString disableLine(const AgentItem& item, uint uid, Platform::Host host)
{
    if (host == Platform::Host::MacOS)
        return launchctlLine(item, uid);
    const auto folder = Platform::startupFolderOf(item.url, host);
    // A file in no known startup folder, or in a folder of autostart entries, gives the empty
    // line, which callers treat as nothing to run first.
    if (!folder || folder->format != Platform::StartupFormat::serviceUnit)
        return {};
    // The unit is the file's last path component. For example, a system-scope "foo.service" gives
    // "systemctl disable --now -- " followed by the quoted name and the redirect.
    return systemctlLine(*folder, PathNames::lastComponent(item.url));
}

} // namespace AgentCommands
