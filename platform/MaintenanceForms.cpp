#include "platform/MaintenanceForms.h"

#include "platform/SystemPaths.h"

#include <QFileInfo>

namespace Platform {
namespace {

std::optional<MaintenanceForm> onLinux(const QString& id, const PathProbe& exists)
{
    const auto when = [&exists](const QString& path, MaintenanceForm form) -> std::optional<MaintenanceForm> {
        if (!exists(path))
            return std::nullopt;
        return form;
    };
    if (id == QLatin1String("ram")) {
        const QString dropCaches = QStringLiteral("/proc/sys/vm/drop_caches");
        return when(dropCaches, { toolForm(QStringLiteral("/usr/sbin/purge"), Host::Linux), {}, true });
    }
    if (id == QLatin1String("dns")) {
        // The cache to flush is systemd-resolved's, which keeps this folder while it runs.
        return when(
            QStringLiteral("/run/systemd/resolve"), { QStringLiteral("/usr/bin/resolvectl flush-caches"), {}, true });
    }
    if (id == QLatin1String("ls")) {
        // The desktops' "open with" lists come from the MIME cache of each applications folder;
        // the user's own is rebuilt with the user's rights.
        const QString tool = QStringLiteral("/usr/bin/update-desktop-database");
        return when(tool, { tool + QStringLiteral(" -q"), dataHome() + QStringLiteral("/applications"), false });
    }
    if (id == QLatin1String("font")) {
        const QString tool = QStringLiteral("/usr/bin/fc-cache");
        return when(tool, { tool + QStringLiteral(" -r"), {}, true });
    }
    if (id == QLatin1String("ql")) {
        // Thumbnails are the freedesktop cache that every file manager shares.
        return MaintenanceForm { QStringLiteral("/bin/rm -rf --"), cacheHome() + QStringLiteral("/thumbnails"), false };
    }
    // "spot" and "dock": nothing here indexes the disk for the whole system, and restarting
    // the desktop's shell is each desktop's own business.
    return std::nullopt;
}

} // namespace

std::optional<MaintenanceForm> maintenanceForm(
    const QString& id, const MaintenanceForm& onMac, Host host, const PathProbe& exists)
{
    if (host == Host::MacOS)
        return onMac;
    if (exists)
        return onLinux(id, exists);
    return onLinux(id, [](const QString& path) { return QFileInfo::exists(path); });
}

} // namespace Platform
