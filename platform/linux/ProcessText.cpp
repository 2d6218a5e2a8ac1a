#include "platform/linux/ProcessText.h"

#include <QList>

#include <charconv>

namespace Platform::ProcessText {
namespace {

template <typename T> std::optional<T> number(const QByteArray& text)
{
    T value = 0;
    const char* end = text.constData() + text.size();
    const auto [stop, error] = std::from_chars(text.constData(), end, value);
    if (text.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Stat> parseStat(const QByteArray& text)
{
    const qsizetype open = text.indexOf('(');
    const qsizetype close = text.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    // After the name: state (field 3) … utime (14), stime (15) … starttime (22).
    const QList<QByteArray> parts = text.mid(close + 1).simplified().split(' ');
    if (parts.size() < 20)
        return std::nullopt;
    const auto user = number<quint64>(parts.at(11));
    const auto system = number<quint64>(parts.at(12));
    const auto start = number<quint64>(parts.at(19));
    if (!user || !system || !start)
        return std::nullopt;
    return Stat { QString::fromUtf8(text.mid(open + 1, close - open - 1)), *user + *system, *start };
}

Status parseStatus(const QByteArray& text)
{
    Status status;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        if (parts.first() == "Uid:")
            status.uid = number<quint32>(parts.at(1));
        else if (parts.first() == "VmRSS:")
            status.residentBytes = number<quint64>(parts.at(1)).value_or(0) * 1024;
    }
    return status;
}

} // namespace Platform::ProcessText
