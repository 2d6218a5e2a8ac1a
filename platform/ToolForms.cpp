#include "platform/ToolForms.h"

#include <QHash>

namespace Platform {
namespace {

struct Forms {
    QString mac;
    QString onLinux;
};

// Tools whose Linux form differs from the Mac's. Mac-only tools (chflags, launchctl,
// osascript, diskutil, …) have no row: they run as written and fail here. A form may be a
// sequence of commands; callers that put a form inside a larger line bracket it.
const QList<Forms>& table()
{
    // (The cleaner's retries, which used chown and mv, run the root helper on this host.)
    static const QList<Forms> rows {
        // The wait for the echo is -W here; -t is the time to live.
        { QStringLiteral("/sbin/ping -c 1 -t 2"), QStringLiteral("/usr/bin/ping -c 1 -W 2") },
        // netcat-openbsd's connection time-out is -w.
        { QStringLiteral("/usr/bin/nc -z -G 2"), QStringLiteral("/usr/bin/nc -z -w 2") },
        // purge empties the Mac's disk caches; here the kernel drops its page cache, dentries
        // and inodes once sync has written the dirty pages out (needs root).
        { QStringLiteral("/usr/sbin/purge"), QStringLiteral("/bin/sync; /bin/echo 3 > /proc/sys/vm/drop_caches") },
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

SpeedTestForm speedTestForm(Host host)
{
    if (host == Host::MacOS)
        return { QStringLiteral("/usr/bin/networkQuality -s -c 2>/dev/null"), QStringLiteral("dl_throughput"),
            QStringLiteral("ul_throughput") };
    return { QStringLiteral("/usr/bin/speedtest-cli --json --secure --timeout 20 2>/dev/null"),
        QStringLiteral("download"), QStringLiteral("upload") };
}

} // namespace Platform
