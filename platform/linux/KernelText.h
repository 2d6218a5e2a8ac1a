#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include "platform/CpuTicks.h"
#include "platform/NetCounters.h"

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

} // namespace Platform::KernelText
