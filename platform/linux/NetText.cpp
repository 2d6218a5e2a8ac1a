/*
 * Turns the text of the kernel's route and wireless tables into values. Each line is split on runs
 * of whitespace, and its columns go through small parsers that give nothing on bad input, so the
 * line is skipped. parseDefaultRoute keeps, across all lines, the up default route of lowest
 * metric. parseWireless maps each name before a colon to its signal and noise.
 */
#include "platform/linux/NetText.h"

#include "platform/linux/KernelText.h"

#include <QList>

#include <charconv>
#include <cstring>

namespace Platform::NetText {
namespace {

QList<QByteArray> fields(const QByteArray& line)
{
    // simplified() trims both ends and folds every run of whitespace to one space, so tab-aligned
    // columns split into exactly one field each.
    return line.simplified().split(' ');
}

std::optional<quint32> hex(const QByteArray& text)
{
    quint32 value = 0;
    const char* end = text.constData() + text.size();
    const auto [stop, error] = std::from_chars(text.constData(), end, value, 16);
    // The whole text must be hex digits: "0101A8C0" passes, while an empty text, "0x10", a
    // trailing character or a value wider than 32 bits gives nothing.
    if (text.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The kernel prints the address as the host reads the network-order word: its bytes in
// memory are the address's bytes in order.
QString dotted(quint32 word)
{
    unsigned char bytes[4];
    // The bytes are copied in host memory order; on a little-endian host the word's lowest byte,
    // the last two digits of the table's text, comes first.
    std::memcpy(bytes, &word, sizeof bytes);
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

// A level as the table prints it ("-40." or "-256"); the trailing point marks an updated value.
std::optional<qint64> level(QByteArray text)
{
    // Drops the point so that "-40." parses as -40.
    if (text.endsWith('.'))
        text.chop(1);
    return KernelText::parseInteger(text);
}

} // namespace

std::optional<Route> parseDefaultRoute(const QByteArray& text)
{
    // Bit 0 of the Flags column marks a route that is up.
    constexpr quint32 up = 0x1;
    std::optional<Route> best;
    quint32 bestMetric = 0;
    for (const QByteArray& line : text.split('\n')) {
        // Iface Destination Gateway Flags RefCnt Use Metric Mask …
        const QList<QByteArray> parts = fields(line);
        // The header line passes this count, but its column names fail the parses below, so it is
        // skipped too.
        if (parts.size() < 8)
            continue;
        const auto destination = hex(parts.at(1));
        const auto gateway = hex(parts.at(2));
        const auto flags = hex(parts.at(3));
        const auto metric = KernelText::parseInteger(parts.at(6));
        const auto mask = hex(parts.at(7));
        if (!destination || !gateway || !flags || !metric || !mask || *metric < 0)
            continue;
        // Only a default route qualifies, with destination and mask both zero.
        if (*destination != 0 || *mask != 0 || !(*flags & up))
            continue;
        // Strictly lower wins, so the first of equal metrics stays: metrics 600, 100, 100 keep the
        // second line.
        if (best && quint32(*metric) >= bestMetric)
            continue;
        // A zero gateway word means a route without a gateway.
        best = Route { QString::fromUtf8(parts.at(0)),
            *gateway ? std::optional<QString>(dotted(*gateway)) : std::nullopt };
        bestMetric = quint32(*metric);
    }
    return best;
}

QHash<QString, WirelessLevels> parseWireless(const QByteArray& text)
{
    QHash<QString, WirelessLevels> levels;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        // name: status link level noise …
        const QList<QByteArray> parts = fields(line.mid(colon + 1));
        if (parts.size() < 4)
            continue;
        WirelessLevels found;
        found.signal = level(parts.at(2));
        found.noise = level(parts.at(3));
        // The driver's -256 is turned into nothing here, so callers never see it as a level.
        if (found.noise == -256)
            found.noise.reset();
        levels.insert(QString::fromUtf8(line.left(colon).trimmed()), found);
    }
    return levels;
}

} // namespace Platform::NetText
