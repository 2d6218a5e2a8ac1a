#include "platform/SystemPaths.h"

#include <QDir>

namespace Platform {

QString systemRoot()
{
    QString root = qEnvironmentVariable("HALCYRA_SYSTEM_ROOT");
    if (root.isEmpty())
        return {};
    root = QDir::cleanPath(root);
    return root == QLatin1String("/") ? QString() : root;
}

QString systemPath(const QString& absolutePath)
{
    return systemRoot() + QDir::cleanPath(absolutePath);
}

QString homePath()
{
    QString home = QDir::homePath();
    while (home.size() > 1 && home.endsWith(u'/'))
        home.chop(1);
    return home;
}

QString configHome()
{
    // The XDG base directory rules ignore a relative value, as if it were unset.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    return QDir::isAbsolutePath(config) ? QDir::cleanPath(config) : homePath() + QStringLiteral("/.config");
}

QString appLogFolder()
{
    // The XDG base directory rules ignore a relative value, as if it were unset.
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    const QDir base = QDir::isAbsolutePath(state) ? QDir(state) : QDir(homePath() + QStringLiteral("/.local/state"));
    return QDir::cleanPath(base.filePath(QStringLiteral("Halcyra")));
}

QString temporaryPath()
{
    // Not /tmp: a name there can be taken first by another user, and what the app writes
    // here may be handed to a command run as root.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QDir(runtime).exists())
        return QDir::cleanPath(runtime);
    const QString cache = homePath() + QStringLiteral("/.cache");
    QDir().mkpath(cache);
    return cache;
}

QStringList hostSystemFolders()
{
    // On a Mac these live in /private (/etc, /var) or do not exist; here they stand at the
    // top of the tree.
    return { QStringLiteral("/etc"), QStringLiteral("/var"), QStringLiteral("/lib"), QStringLiteral("/lib32"),
        QStringLiteral("/lib64"), QStringLiteral("/libx32"), QStringLiteral("/boot"), QStringLiteral("/proc"),
        QStringLiteral("/sys"), QStringLiteral("/run"), QStringLiteral("/snap") };
}

} // namespace Platform
