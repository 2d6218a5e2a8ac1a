/*
 * Builds a snapshot of the running processes from the proc folder. It reads the system uptime,
 * lists the folder, and treats each name of plain digits as a process id. For each one it reads
 * that process's stat and status files relative to the open folder. A process whose files cannot
 * be read or parsed, for example because it ended during the listing, is left out.
 */
#include "platform/ProcessTable.h"

#include "platform/SystemPaths.h"
#include "platform/linux/KernelText.h"
#include "platform/linux/ProcFiles.h"
#include "platform/linux/ProcessText.h"

#include <QFile>

#include <charconv>
#include <dirent.h>
#include <unistd.h>

#include <memory>

namespace Platform {
namespace {

struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Accepts only a non-empty name of decimal digits whose value is above zero. For example "1234"
// gives 1234, while "self", "0" and "" give nothing. The value is built up in 64 bits.
std::optional<qint32> pidOf(const char* name)
{
    qint64 value = 0;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9' || value > 0x7fffffff / 10)
            return std::nullopt;
        value = value * 10 + (*c - '0');
    }
    return *name && value > 0 ? std::optional<qint32>(qint32(value)) : std::nullopt;
}

// "<pid>/<file>", relative to the table.
QByteArray pathOf(qint32 pid, const char* file)
{
    // Sixteen bytes hold any qint32 in decimal, sign included.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, pid).ptr;
    return QByteArray(digits, end - digits) + '/' + file;
}

// Needs both files: a stat that does not parse, or a status without a readable Uid line, drops the
// process.
std::optional<ProcessEntry> entryOf(int table, qint32 pid)
{
    const auto stat = ProcessText::parseStat(ProcFiles::readAt(table, pathOf(pid, "stat").constData()));
    if (!stat)
        return std::nullopt;
    const ProcessText::Status status
        = ProcessText::parseStatus(ProcFiles::readAt(table, pathOf(pid, "status").constData()));
    if (!status.uid)
        return std::nullopt;
    return ProcessEntry { pid, stat->name, *status.uid, qint64(status.residentBytes), stat->cpuTicks,
        stat->startTicks };
}

} // namespace

std::optional<ProcessTable> processTable()
{
    const QString proc = systemPath(QStringLiteral("/proc"));
    const auto uptime
        = KernelText::parseDecimal(ProcFiles::read(proc + QStringLiteral("/uptime")).simplified().split(' ').value(0));
    // The deleter closes the folder on every return, including the early one below.
    const std::unique_ptr<DIR, CloseDir> dir(::opendir(QFile::encodeName(proc).constData()));
    // Either failure, an unreadable uptime or an unopenable folder, yields no table at all.
    if (!dir || !uptime)
        return std::nullopt;
    ProcessTable table;
    table.uptime = *uptime;
    const long hz = ::sysconf(_SC_CLK_TCK);
    // Falls back to 100 ticks per second when sysconf reports no usable value.
    table.ticksPerSecond = hz > 0 ? double(hz) : 100;
    while (const dirent* entry = ::readdir(dir.get())) {
        const auto pid = pidOf(entry->d_name);
        if (!pid)
            continue;
        // Reading through this descriptor ties each process's files to the same opened folder that
        // is being listed.
        if (auto process = entryOf(::dirfd(dir.get()), *pid))
            table.processes.append(std::move(*process));
    }
    return table;
}

} // namespace Platform
