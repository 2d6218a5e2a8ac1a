#include "bench/idle/ProcStat.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <unistd.h>

namespace ProcStat {

namespace {

QByteArray read(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Usage usage(qint64 pid)
{
    const QByteArray stat = read(pid, "stat");
    // The command name in parentheses may hold spaces; the fields count from after it.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // utime, stime, cutime, cstime are fields 14 to 17 of the whole line, 11 to 14 here.
    if (fields.size() < 16)
        return {};
    const double tick = double(sysconf(_SC_CLK_TCK));
    return { (fields[11].toDouble() + fields[12].toDouble()) / tick,
        (fields[13].toDouble() + fields[14].toDouble()) / tick };
}

namespace {

// A figure in KiB of the process's status file, by its label ("VmRSS:").
qint64 statusKiB(qint64 pid, const QByteArray& label)
{
    for (const QByteArray& line : read(pid, "status").split('\n')) {
        if (line.startsWith(label))
            return line.mid(label.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

qint64 residentKiB(qint64 pid)
{
    return statusKiB(pid, "VmRSS:");
}

qint64 peakResidentKiB(qint64 pid)
{
    return statusKiB(pid, "VmHWM:");
}

} // namespace ProcStat
