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
    // (The cleaner's retries, which used chown and mv, run the root helper on this host.)
    static const QList<Forms> rows {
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
