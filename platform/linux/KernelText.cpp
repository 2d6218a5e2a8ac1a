/*
 * Parsers that turn the text of kernel files into numbers without reading any file, so callers and
 * tests pass the bytes in. The local helpers hold the shared rules: fields splits a line at white
 * space, and unsignedNumber accepts only whole unsigned 64-bit digits. The line-based parsers walk
 * the text line by line, drop a line whose wanted fields are missing or malformed, and keep the
 * rest in file order.
 */
#include "platform/linux/KernelText.h"

#include <charconv>
#include <climits>

namespace Platform::KernelText {
namespace {

// from_chars takes no sign or white space, so "+5", " 5" and "12ab" fail, and a value above 2^64-1
// fails as out of range.
std::optional<quint64> unsignedNumber(const QByteArray& text)
{
    quint64 value = 0;
    const char* end = text.constData() + text.size();
    const auto [stop, error] = std::from_chars(text.constData(), end, value);
    if (error != std::errc() || stop != end || text.isEmpty())
        return std::nullopt;
    return value;
}

// The fields of a line split at runs of spaces and tabs.
QList<QByteArray> fields(const QByteArray& line)
{
    // simplified() trims both ends and turns each inner run of white space into one space, so an
    // empty line gives one empty field.
    return line.simplified().split(' ');
}

std::optional<CpuTicks> ticksOf(const QList<QByteArray>& parts)
{
    // cpuN user nice system idle iowait irq softirq steal …; kernels before 2.6.11 stop
    // after steal's predecessors, so the missing ones count as 0.
    if (parts.size() < 5)
        return std::nullopt;
    // Zero-initialised, so numbers missing from a short line count as 0.
    quint64 value[8] {};
    for (int i = 0; i < 8 && i + 1 < parts.size(); ++i) {
        const auto number = unsignedNumber(parts.at(i + 1));
        if (!number)
            return std::nullopt;
        value[i] = *number;
    }
    // The sums follow the field order user, nice, system, idle, iowait, irq, softirq, steal. For
    // example, "cpu 10 1 5 100 2 3 4 0" gives 10, then 5+3+4+0=12, then 100+2=102, then 1. Numbers
    // after the eighth are ignored.
    return CpuTicks { value[0], value[2] + value[5] + value[6] + value[7], value[3] + value[4], value[1] };
}

} // namespace

// processors[i] belongs to ids[i]. Both lists are attached only when a valid "cpu" line was seen;
// otherwise the result is empty. A second "cpu" line replaces the first.
std::optional<CpuTickCounters> parseProcStat(const QByteArray& text)
{
    std::optional<CpuTickCounters> counters;
    QList<CpuTicks> processors;
    QList<int> ids;
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith("cpu"))
            continue;
        const QList<QByteArray> parts = fields(line);
        const auto ticks = ticksOf(parts);
        if (!ticks)
            continue;
        // The id is the text after "cpu", so "cpu12" gives 12. An id above INT_MAX is dropped so
        // that the int cast cannot wrap.
        if (parts.first() == "cpu")
            counters = CpuTickCounters { *ticks, {}, {} };
        else if (const auto id = unsignedNumber(parts.first().mid(3)); id && *id <= quint64(INT_MAX)) {
            processors.append(*ticks);
            ids.append(int(*id));
        }
    }
    if (counters) {
        counters->processors = processors;
        counters->processorIds = ids;
    }
    return counters;
}

QList<InterfaceBytes> parseNetDev(const QByteArray& text)
{
    QList<InterfaceBytes> interfaces;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // This skips lines with no colon, such as the header lines, and lines that begin with one.
        // The name is the text before the first colon; field 0 after it is received bytes and
        // field 8 is sent bytes. For example, "eth0: 1500 10 0 0 0 0 0 0 900" gives 1500 and 900.
        if (colon <= 0)
            continue;
        // name: rx-bytes packets errs drop fifo frame compressed multicast tx-bytes …
        const QList<QByteArray> parts = fields(line.mid(colon + 1));
        if (parts.size() < 9)
            continue;
        const auto received = unsignedNumber(parts.at(0));
        const auto sent = unsignedNumber(parts.at(8));
        if (!received || !sent)
            continue;
        interfaces.append({ QString::fromUtf8(line.left(colon).trimmed()), *received, *sent });
    }
    return interfaces;
}

QHash<QByteArray, QByteArray> parseUevent(const QByteArray& text)
{
    QHash<QByteArray, QByteArray> values;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // A line without '=' or with an empty key is skipped, a repeated key keeps its last value,
        // and a value may be empty.
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

std::optional<qint64> parseInteger(const QByteArray& text)
{
    QByteArray digits = text.trimmed();
    // from_chars rejects a leading '+' but takes '-', so only '+' is removed; a value outside the
    // qint64 range fails.
    if (digits.startsWith('+'))
        digits.remove(0, 1);
    qint64 value = 0;
    const char* end = digits.constData() + digits.size();
    const auto [stop, error] = std::from_chars(digits.constData(), end, value);
    if (digits.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

QList<DiskCounters> parseDiskStats(const QByteArray& text)
{
    QList<DiskCounters> disks;
    for (const QByteArray& line : text.split('\n')) {
        // major minor name reads merged sectors-read ms writes merged sectors-written …
        const QList<QByteArray> parts = fields(line);
        // Needs ten fields: the name is field 2, sectors read field 5 and sectors written field 9.
        if (parts.size() < 10)
            continue;
        const auto read = unsignedNumber(parts.at(5));
        const auto written = unsignedNumber(parts.at(9));
        if (!read || !written)
            continue;
        disks.append({ QString::fromUtf8(parts.at(2)), *read, *written });
    }
    return disks;
}

std::optional<double> parseDecimal(const QByteArray& text)
{
    const QByteArray digits = text.trimmed();
    double value = 0;
    const char* end = digits.constData() + digits.size();
    // The fixed format takes no exponent, so "1e3" stops at 'e' and fails.
    const auto [stop, error] = std::from_chars(digits.constData(), end, value, std::chars_format::fixed);
    if (digits.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<std::array<double, 3>> parseLoadAvg(const QByteArray& text)
{
    const QList<QByteArray> parts = fields(text);
    // Only the first three fields are used; one bad value among them empties the whole result.
    if (parts.size() < 3)
        return std::nullopt;
    std::array<double, 3> loads {};
    for (int i = 0; i < 3; ++i) {
        const auto value = parseDecimal(parts.at(i));
        if (!value)
            return std::nullopt;
        loads[size_t(i)] = *value;
    }
    return loads;
}

std::optional<Pressure> parsePressure(const QByteArray& text)
{
    std::optional<Pressure> pressure;
    for (const QByteArray& line : text.split('\n')) {
        // some avg10=0.00 avg60=0.00 avg300=0.00 total=0
        const QList<QByteArray> parts = fields(line);
        if (parts.size() < 2 || !parts.at(1).startsWith("avg10="))
            continue;
        const auto value = parseDecimal(parts.at(1).mid(6));
        if (!value)
            continue;
        // The result exists once any line has a valid avg10, so a file with only a "some" line
        // leaves full10 at 0.
        if (!pressure)
            pressure = Pressure {};
        if (parts.first() == "some")
            pressure->some10 = *value;
        else if (parts.first() == "full")
            pressure->full10 = *value;
    }
    return pressure;
}

QList<int> parseCpuList(const QByteArray& text)
{
    QList<int> cpus;
    for (const QByteArray& range : text.trimmed().split(',')) {
        const qsizetype dash = range.indexOf('-');
        const auto first = unsignedNumber(dash < 0 ? range : range.left(dash));
        const auto last = dash < 0 ? first : unsignedNumber(range.mid(dash + 1));
        // A range wider than any machine is not a list of processors.
        if (!first || !last || *last < *first || *last > 65535)
            continue;
        // A single number is a range of one, so "0-3,8" gives 0, 1, 2, 3, 8. Duplicates and order
        // are kept. The 65535 cap keeps the loop bounded and the int cast in range.
        for (quint64 cpu = *first; cpu <= *last; ++cpu)
            cpus.append(int(cpu));
    }
    return cpus;
}

} // namespace Platform::KernelText
