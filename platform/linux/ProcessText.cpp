#include "platform/linux/ProcessText.h"

#include <charconv>

namespace Platform::ProcessText {
namespace {

// The number at the start of `text` (after spaces and tabs), up to the next white space.
template <typename T> std::optional<T> leadingNumber(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    T value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (stop == begin || error != std::errc() || (stop < end && *stop != ' ' && *stop != '\t' && *stop != '\n'))
        return std::nullopt;
    return value;
}

// The value of the line "<key>\t…" of a status file, or nothing.
const char* valueOf(const QByteArray& text, const char* key, qsizetype keyLength)
{
    qsizetype at = text.startsWith(key) ? 0 : text.indexOf(QByteArray("\n") + key);
    if (at < 0)
        return nullptr;
    return text.constData() + at + (at == 0 ? 0 : 1) + keyLength;
}

} // namespace

std::optional<Stat> parseStat(const QByteArray& text)
{
    const qsizetype open = text.indexOf('(');
    const qsizetype close = text.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    // After the name: state (field 3), ppid (4) … utime (14), stime (15) … starttime (22);
    // walked field by field, since this runs for every process on every collection.
    const char* at = text.constData() + close + 1;
    const char* end = text.constData() + text.size();
    char state = 0;
    std::optional<qint32> parent;
    std::optional<quint64> user, system, start;
    for (int field = 3; field <= 22 && at < end; ++field) {
        while (at < end && *at == ' ')
            ++at;
        if (field == 3 && at < end)
            state = *at;
        else if (field == 4)
            parent = leadingNumber<qint32>(at, end);
        else if (field == 14)
            user = leadingNumber<quint64>(at, end);
        else if (field == 15)
            system = leadingNumber<quint64>(at, end);
        else if (field == 22)
            start = leadingNumber<quint64>(at, end);
        while (at < end && *at != ' ')
            ++at;
    }
    if (!parent || !user || !system || !start)
        return std::nullopt;
    return Stat { QString::fromUtf8(text.mid(open + 1, close - open - 1)), *user + *system, *start, state, *parent };
}

Status parseStatus(const QByteArray& text)
{
    Status status;
    const char* end = text.constData() + text.size();
    if (const char* uid = valueOf(text, "Uid:", 4))
        status.uid = leadingNumber<quint32>(uid, end);
    if (const char* rss = valueOf(text, "VmRSS:", 6))
        status.residentBytes = leadingNumber<quint64>(rss, end).value_or(0) * 1024;
    return status;
}

} // namespace Platform::ProcessText
