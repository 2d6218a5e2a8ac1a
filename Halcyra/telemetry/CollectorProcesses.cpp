// The collector's process list: read from the process table here, parsed from ps on a Mac.
#include "telemetry/Collector.h"

#include "platform/ProcessTable.h"
#include "telemetry/CounterRate.h"

#include <QStringList>

QList<ProcInfo> Collector::processes()
{
    const auto table = Platform::processTable();
    if (!table)
        return {};
    const double hz = table->ticksPerSecond;
    QList<ProcInfo> list;
    list.reserve(table->processes.size());
    QHash<qint32, ProcessTicks> seen;
    seen.reserve(table->processes.size());
    for (const Platform::ProcessEntry& entry : table->processes) {
        // Over the interval since the previous list, as top shows it; for a process not in
        // that list (or a new one under a reused pid), over its own life, all of which then
        // lies in the interval (or, on the first list, is the average ps shows).
        const auto previous = m_prevProcs.constFind(entry.pid);
        double cpu = 0;
        if (m_prevProcsUptime && previous != m_prevProcs.cend() && previous->startTicks == entry.startTicks) {
            const double seconds = table->uptime - *m_prevProcsUptime;
            cpu = CounterRate::perSecond(entry.cpuTicks, previous->ticks, seconds) / hz * 100.0;
        } else {
            const double age = table->uptime - double(entry.startTicks) / hz;
            cpu = CounterRate::perSecond(entry.cpuTicks, 0, age) / hz * 100.0;
        }
        list.append({ entry.pid, entry.name, cpu, entry.residentBytes, entry.uid, entry.startTicks });
        seen.insert(entry.pid, { entry.startTicks, entry.cpuTicks });
    }
    m_prevProcs = std::move(seen);
    m_prevProcsUptime = table->uptime;
    return list;
}

QList<ProcInfo> Collector::parsePs(const QString& output)
{
    QList<ProcInfo> list;
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        // pid pcpu rss uid comm — the command name is the rest of the line, spaces and all.
        QStringList parts;
        qsizetype at = 0;
        while (parts.size() < 4) {
            while (at < line.size() && line.at(at) == u' ')
                ++at;
            const qsizetype end = line.indexOf(u' ', at);
            if (at >= line.size() || end < 0)
                break;
            parts.append(line.mid(at, end - at));
            at = end + 1;
        }
        if (parts.size() < 4 || at >= line.size())
            continue;
        parts.append(line.mid(at));
        bool okPid = false, okCpu = false, okRss = false, okUid = false;
        const qint32 pid = parts.at(0).toInt(&okPid);
        const double cpu = QString(parts.at(1)).replace(u',', u'.').toDouble(&okCpu);
        const qint64 rss = parts.at(2).toLongLong(&okRss);
        const quint32 uid = parts.at(3).toUInt(&okUid);
        if (!okPid || !okCpu || !okRss || !okUid)
            continue;
        list.append({ pid, parts.at(4), cpu, rss * 1024, uid });
    }
    return list;
}
