#include "platform/linux/SMCTable.h"

#include "platform/PathCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::SMCEmulation {
namespace {

constexpr qint64 maxTableBytes = 4 * 1024 * 1024;

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::optional<QByteArray> readTable(const SMCSource& source)
{
    Fd file { ::open(encodePath(source.table).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY) };
    struct stat st { };
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxTableBytes) {
        qWarning("emulated SMC: cannot read the table %s", qPrintable(source.table));
        return std::nullopt;
    }
    if (source.trustedOnly && (st.st_uid != 0 || (st.st_mode & 022) != 0)) {
        qWarning(
            "emulated SMC: the table %s must belong to root and be writable by root alone", qPrintable(source.table));
        return std::nullopt;
    }
    QByteArray content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 || content.size() + n > maxTableBytes)
            return std::nullopt;
        if (n == 0)
            return content;
        content.append(buffer, n);
    }
}

void putBigEndian(QByteArray& out, quint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// The controller's own layout for a number of a given type; nothing for types it does not
// know how to store or values that do not fit.
std::optional<QByteArray> store(const QByteArray& type, double value)
{
    QByteArray out;
    if (type == "flt ") {
        if (!(std::abs(value) <= double(std::numeric_limits<float>::max())))
            return std::nullopt;
        const float f = float(value);
        char raw[4];
        std::memcpy(raw, &f, 4); // the controller keeps floats little-endian, as the host does
        out.append(raw, 4);
        return out;
    }
    struct Integer {
        const char* name;
        int width;
        double low, high;
    };
    static const Integer integers[] = { { "ui8 ", 1, 0, 255 }, { "si8 ", 1, -128, 127 }, { "ui16", 2, 0, 65535 },
        { "si16", 2, -32768, 32767 }, { "ui32", 4, 0, 4294967295.0 } };
    double scaled = value;
    int width = 0;
    double low = 0, high = 0;
    for (const Integer& t : integers) {
        if (type == t.name) {
            width = t.width;
            low = t.low;
            high = t.high;
        }
    }
    const bool fixed = type.size() == 4 && (type[0] == 's' || type[0] == 'f') && type[1] == 'p'
        && std::isxdigit(static_cast<unsigned char>(type[3]));
    if (fixed) {
        const int bits = QByteArray(1, type[3]).toInt(nullptr, 16);
        scaled = std::ldexp(value, bits);
        width = 2;
        low = type[0] == 's' ? -32768 : 0;
        high = type[0] == 's' ? 32767 : 65535;
    }
    if (width == 0)
        return std::nullopt;
    scaled = std::round(scaled);
    if (!(scaled >= low && scaled <= high))
        return std::nullopt;
    const quint64 bits = quint64(qint64(scaled)) & (width == 4 ? 0xFFFFFFFFull : (1ull << (8 * width)) - 1);
    putBigEndian(out, bits, width);
    return out;
}

std::optional<bool> commandFlags(const QJsonValue& list, bool (&flags)[3])
{
    if (list.isUndefined())
        return true;
    if (!list.isArray())
        return std::nullopt;
    for (const QJsonValue& item : list.toArray()) {
        const QString what = item.toString();
        if (what == QLatin1String("info"))
            flags[int(Command::info)] = true;
        else if (what == QLatin1String("read"))
            flags[int(Command::read)] = true;
        else if (what == QLatin1String("write"))
            flags[int(Command::write)] = true;
        else
            return std::nullopt;
    }
    return true;
}

std::optional<Key> keyFrom(const QString& name, const QJsonValue& entry)
{
    const QByteArray packedName = name.toUtf8();
    if (!entry.isObject() || packedName.isEmpty() || packedName.size() > 4)
        return std::nullopt;
    const QJsonObject o = entry.toObject();
    QByteArray type = o.value(QLatin1String("type")).toString().toUtf8().left(4);
    if (type.isEmpty())
        return std::nullopt;
    type = type.leftJustified(4, ' ');
    Key key;
    key.code = pack(packedName);
    key.type = pack(type);
    const bool hasValue = o.value(QLatin1String("value")).isDouble();
    const bool hasBytes = o.value(QLatin1String("bytes")).isString();
    if (hasValue == hasBytes)
        return std::nullopt;
    if (hasValue) {
        const auto stored = store(type, o.value(QLatin1String("value")).toDouble());
        if (!stored)
            return std::nullopt;
        key.bytes = *stored;
    } else {
        const QByteArray hex = o.value(QLatin1String("bytes")).toString().toLatin1();
        key.bytes = QByteArray::fromHex(hex);
        if (key.bytes.toHex() != hex.toLower())
            return std::nullopt;
    }
    key.size = quint32(key.bytes.size());
    if (o.contains(QLatin1String("size"))) {
        const double size = o.value(QLatin1String("size")).toDouble(-1);
        if (size < 0 || size > 255 || size != std::floor(size))
            return std::nullopt;
        key.size = quint32(size);
    }
    key.bytes = key.bytes.leftJustified(std::min<qsizetype>(key.size, 32), '\0', true);
    const QJsonValue refusals = o.value(QLatin1String("refuseWrites"));
    if (refusals.isDouble()) {
        for (int n = 1; n <= std::min(refusals.toInt(0), 1000); ++n)
            key.refusedWrites.push_back(n);
    }
    for (const QJsonValue& ordinal : refusals.toArray())
        key.refusedWrites.push_back(ordinal.toInt(0));
    if (!commandFlags(o.value(QLatin1String("refuse")), key.refuse)
        || !commandFlags(o.value(QLatin1String("fail")), key.fail))
        return std::nullopt;
    return key;
}

} // namespace

std::uint32_t pack(const QByteArray& name)
{
    const QByteArray four = name.left(4).leftJustified(4, ' ');
    std::uint32_t code = 0;
    for (char c : four)
        code = (code << 8) | static_cast<unsigned char>(c);
    return code;
}

std::optional<Table> load(const SMCSource& source)
{
    if (source.table.isEmpty())
        return std::nullopt;
    const auto content = readTable(source);
    if (!content)
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(*content).object();
    const QJsonValue keys = root.value(QLatin1String("keys"));
    if (!keys.isObject()) {
        qWarning("emulated SMC: %s holds no \"keys\" object", qPrintable(source.table));
        return std::nullopt;
    }
    Table table;
    table.appleSilicon = root.value(QLatin1String("appleSilicon")).toBool(false);
    const QString record = root.value(QLatin1String("record")).toString();
    if (!record.isEmpty())
        table.record = QFileInfo(source.table).absoluteDir().absoluteFilePath(record);
    const QJsonObject entries = keys.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const auto key = keyFrom(it.key(), it.value());
        if (!key) {
            qWarning("emulated SMC: malformed key \"%s\" in %s", qPrintable(it.key()), qPrintable(source.table));
            return std::nullopt;
        }
        table.keys.push_back(*key);
    }
    const std::uint32_t count = pack("#KEY");
    const auto byCode = [](const Key& a, const Key& b) { return a.code < b.code; };
    if (std::none_of(table.keys.begin(), table.keys.end(), [&](const Key& k) { return k.code == count; })) {
        Key total;
        total.code = count;
        total.type = pack("ui32");
        total.size = 4;
        putBigEndian(total.bytes, table.keys.size() + 1, 4);
        table.keys.push_back(total);
    }
    // Enumerated in the order of their codes, as a controller that searches its keys keeps them.
    std::sort(table.keys.begin(), table.keys.end(), byCode);
    const auto sameCode = [](const Key& a, const Key& b) { return a.code == b.code; };
    if (std::adjacent_find(table.keys.begin(), table.keys.end(), sameCode) != table.keys.end()) {
        qWarning("emulated SMC: two keys of %s pack to the same code", qPrintable(source.table));
        return std::nullopt;
    }
    return table;
}

} // namespace Platform::SMCEmulation
