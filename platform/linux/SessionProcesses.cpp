#include "platform/SessionProcesses.h"

namespace Platform {

QStringList sessionProcessNames()
{
    // The init system, the GNOME and KDE shells and window managers (gnome-session-binary is
    // cut to its first 15 bytes), X and Xwayland, the D-Bus daemons, and the sound servers.
    return { QStringLiteral("systemd"), QStringLiteral("gnome-shell"), QStringLiteral("gnome-session-b"),
        QStringLiteral("plasmashell"), QStringLiteral("kwin_x11"), QStringLiteral("kwin_wayland"),
        QStringLiteral("Xorg"), QStringLiteral("Xwayland"), QStringLiteral("dbus-daemon"),
        QStringLiteral("dbus-broker"), QStringLiteral("pipewire"), QStringLiteral("wireplumber"),
        QStringLiteral("pulseaudio") };
}

} // namespace Platform
