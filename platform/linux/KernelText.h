#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include "platform/CpuTicks.h"
#include "platform/NetCounters.h"

#include <array>
#include <optional>

// Pure parsers of the kernel's text files behind the Linux readings, split from the reading
// of the files so that every reading of the same file parses it one way and tests can feed
// any text. Numbers are read locale-independently; a line that does not parse is skipped.
namespace Platform::KernelText {

// /proc/stat: the "cpu" line and the "cpuN" lines in file order. Interrupt and stolen time
// count as system time, waiting for input/output as idle time. Nothing without a "cpu" line.
[[nodiscard]] std::optional<CpuTickCounters> parseProcStat(const QByteArray& text);

// /proc/net/dev: every interface with its received and sent bytes, in file order.
[[nodiscard]] QList<InterfaceBytes> parseNetDev(const QByteArray& text);

// A sysfs uevent file (KEY=VALUE lines), as key to value.
[[nodiscard]] QHash<QByteArray, QByteArray> parseUevent(const QByteArray& text);

// A whole decimal integer with an optional sign and surrounding white space.
[[nodiscard]] std::optional<qint64> parseInteger(const QByteArray& text);

struct DiskCounters {
    QString name;
    quint64 sectorsRead = 0; // 512-byte sectors, whatever the disk's own sector size
    quint64 sectorsWritten = 0;
};

// /proc/diskstats: every block device with its cumulative sectors, in file order.
[[nodiscard]] QList<DiskCounters> parseDiskStats(const QByteArray& text);

// A decimal number written with a point ("0.52"), nothing else around it but white space.
[[nodiscard]] std::optional<double> parseDecimal(const QByteArray& text);

// /proc/loadavg: the load averages over 1, 5 and 15 minutes.
[[nodiscard]] std::optional<std::array<double, 3>> parseLoadAvg(const QByteArray& text);

// A pressure-stall file (/proc/pressure/memory): the share of the last ten seconds, in
// percent, in which some task (`some`) or every task (`full`) waited for the resource.
struct Pressure {
    double some10 = 0;
    double full10 = 0;
};
[[nodiscard]] std::optional<Pressure> parsePressure(const QByteArray& text);

// A processor list as sysfs writes it ("0-3,8,10-11"); ranges that make no sense are skipped.
[[nodiscard]] QList<int> parseCpuList(const QByteArray& text);

} // namespace Platform::KernelText
