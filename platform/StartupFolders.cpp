/*
 * Builds each host's table of startup folders and answers lookups against it. startupFolderOf and
 * loginItemsPane both rebuild the table through startupFolders, so each call reads the home
 * folder, the config folder and the system root afresh and nothing is cached between calls.
 * extension gives the suffix that a folder's job files carry, picked from the folder's format.
 */
#include "platform/StartupFolders.h"

#include "platform/SystemPaths.h"

#include <QFileInfo>

namespace Platform {

QString StartupFolder::extension() const
{
    switch (format) {
    case StartupFormat::launchdJob:
        return QStringLiteral("plist");
    case StartupFormat::desktopEntry:
        return QStringLiteral("desktop");
    case StartupFormat::serviceUnit:
        return QStringLiteral("service");
    }
    // Reached only when `format` holds none of the listed values; the caller then gets an empty
    // suffix.
    return {};
}

QList<StartupFolder> startupFolders(Host host)
{
    using Scope = StartupScope;
    using Format = StartupFormat;
    if (host == Host::MacOS) {
        return {
            { Scope::user, homePath() + QStringLiteral("/Library/LaunchAgents"), Format::launchdJob },
            { Scope::allUsers, systemPath(QStringLiteral("/Library/LaunchAgents")), Format::launchdJob },
            { Scope::system, systemPath(QStringLiteral("/Library/LaunchDaemons")), Format::launchdJob },
        };
    }
    // Read once, so that both user folders are built from the same config folder.
    const QString config = configHome();
    return {
        { Scope::user, config + QStringLiteral("/autostart"), Format::desktopEntry },
        { Scope::user, config + QStringLiteral("/systemd/user"), Format::serviceUnit },
        { Scope::allUsers, systemPath(QStringLiteral("/etc/systemd/user")), Format::serviceUnit },
        { Scope::system, systemPath(QStringLiteral("/etc/systemd/system")), Format::serviceUnit },
    };
}

std::optional<StartupFolder> startupFolderOf(const QString& path, Host host)
{
    // A slash at index 0 or none at all leaves no folder part; "/x.desktop" would give "", which
    // no table row can equal.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash <= 0)
        return std::nullopt;
    // Compared as text, so "~/.config/autostart/a.desktop" matches the autostart row, but
    // "…/autostart/sub/a.desktop" gives ".../autostart/sub" and matches nothing.
    const QStringView folder = QStringView(path).left(slash);
    for (const StartupFolder& candidate : startupFolders(host)) {
        if (candidate.path == folder)
            return candidate;
    }
    return std::nullopt;
}

std::optional<QUrl> loginItemsPane(Host host)
{
    if (host == Host::MacOS)
        return QUrl(QStringLiteral("x-apple.systempreferences:com.apple.LoginItems-Settings.extension"));
    // The first row on Linux is the user's autostart folder; the list is never empty, so
    // constFirst is always valid here.
    const QString autostart = startupFolders(host).constFirst().path;
    if (!QFileInfo(autostart).isDir())
        return std::nullopt;
    return QUrl::fromLocalFile(autostart);
}

} // namespace Platform
