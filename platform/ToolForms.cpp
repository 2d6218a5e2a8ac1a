#include "platform/ToolForms.h"

#include <QHash>

namespace Platform {
namespace {

struct Forms {
    QString mac;
    QString onLinux;
};

// Tools whose Linux form differs from the Mac's. Mac-only tools (chflags, launchctl,
// osascript, diskutil, …) have no row: they run as written and fail here.
const QList<Forms>& table()
{
    static const QList<Forms> rows {
        // chown lives in /bin; -R -h: change links themselves, never what they point at.
        { QStringLiteral("/usr/sbin/chown -R -h"), QStringLiteral("/bin/chown -R -h") },
        // -T: the destination is the new name itself, never a folder (or a link to one) to
        // move into; -n: an item already there is left alone.
        { QStringLiteral("/bin/mv -n"), QStringLiteral("/bin/mv -n -T") },
        // The wait for the echo is -W here; -t is the time to live.
        { QStringLiteral("/sbin/ping -c 1 -t 2"), QStringLiteral("/usr/bin/ping -c 1 -W 2") },
        // netcat-openbsd's connection time-out is -w.
        { QStringLiteral("/usr/bin/nc -z -G 2"), QStringLiteral("/usr/bin/nc -z -w 2") },
    };
    return rows;
}

} // namespace

Host currentHost()
{
#ifdef Q_OS_MACOS
    return Host::MacOS;
#else
    return Host::Linux;
#endif
}

QString toolForm(const QString& macForm, Host host)
{
    if (host == Host::MacOS)
        return macForm;
    for (const Forms& row : table()) {
        if (row.mac == macForm)
            return row.onLinux;
    }
    return macForm;
}

} // namespace Platform
