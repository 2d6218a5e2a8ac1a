#include "platform/linux/KernelText.h"

#include <charconv>

namespace Platform::KernelText {
namespace {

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
    return line.simplified().split(' ');
}

std::optional<CpuTicks> ticksOf(const QList<QByteArray>& parts)
{
    // cpuN user nice system idle iowait irq softirq steal …; kernels before 2.6.11 stop
    // after steal's predecessors, so the missing ones count as 0.
    if (parts.size() < 5)
        return std::nullopt;
    quint64 value[8] {};
    for (int i = 0; i < 8 && i + 1 < parts.size(); ++i) {
        const auto number = unsignedNumber(parts.at(i + 1));
        if (!number)
            return std::nullopt;
        value[i] = *number;
    }
    return CpuTicks { value[0], value[2] + value[5] + value[6] + value[7], value[3] + value[4], value[1] };
}

} // namespace

std::optional<CpuTickCounters> parseProcStat(const QByteArray& text)
{
    std::optional<CpuTickCounters> counters;
    QList<CpuTicks> processors;
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith("cpu"))
            continue;
        const QList<QByteArray> parts = fields(line);
        const auto ticks = ticksOf(parts);
        if (!ticks)
            continue;
        if (parts.first() == "cpu")
            counters = CpuTickCounters { *ticks, {} };
        else if (unsignedNumber(parts.first().mid(3)))
            processors.append(*ticks);
    }
    if (counters)
        counters->processors = processors;
    return counters;
}

QList<InterfaceBytes> parseNetDev(const QByteArray& text)
{
    QList<InterfaceBytes> interfaces;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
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
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

std::optional<qint64> parseInteger(const QByteArray& text)
{
    QByteArray digits = text.trimmed();
    if (digits.startsWith('+'))
        digits.remove(0, 1);
    qint64 value = 0;
    const char* end = digits.constData() + digits.size();
    const auto [stop, error] = std::from_chars(digits.constData(), end, value);
    if (digits.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace Platform::KernelText
