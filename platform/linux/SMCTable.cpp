/*
 * Loads the emulated controller's table from a JSON file. readTable reads the file within a size
 * limit and, when the source asks for it, only if it is owned by root. keyFrom turns each entry of
 * "keys" into a Key. load puts the keys together, adds "#KEY" when it is missing, sorts them by
 * code and rejects two names with the same code. A single malformed key rejects the whole table. A
 * "record" path is taken relative to the table's folder.
 */
#include "platform/linux/SMCTable.h"

#include "platform/PathCodec.h"
#include "platform/linux/SMCController.h"
#include "platform/linux/SMCNumbers.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::SMCEmulation {

using SMCController::pack;

namespace {

// The limit is checked against both the file's stated size and the bytes actually read, since the
// file can grow between fstat and read.
constexpr qint64 maxTableBytes = 4 * 1024 * 1024;

// Closes the descriptor on every return path of readTable.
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
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; fstat then rejects anything
    // but a regular file.
    Fd file { ::open(encodePath(source.table).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY) };
    struct stat st { };
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxTableBytes) {
        qWarning("emulated SMC: cannot read the table %s", qPrintable(source.table));
        return std::nullopt;
    }
    // 022 is the group and other write bits; either one set, or an owner other than uid 0, refuses
    // the table.
    if (source.trustedOnly && (st.st_uid != 0 || (st.st_mode & 022) != 0)) {
        qWarning(
            "emulated SMC: the table %s must belong to root and be writable by root alone", qPrintable(source.table));
        return std::nullopt;
    }
    QByteArray content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        // A read error or growth past the limit returns nothing, with no warning.
        if (n < 0 || content.size() + n > maxTableBytes)
            return std::nullopt;
        if (n == 0)
            return content;
        content.append(buffer, n);
    }
}

// An absent list is accepted and leaves the flags unchanged. Each item must be "info", "read" or
// "write"; a non-string becomes an empty string and fails. A present result is always true, so
// callers only test for presence.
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
    // The name is checked as UTF-8 bytes: one to four bytes.
    if (!entry.isObject() || packedName.isEmpty() || packedName.size() > 4)
        return std::nullopt;
    const QJsonObject o = entry.toObject();
    QByteArray type = o.value(QLatin1String("type")).toString().toUtf8().left(4);
    if (type.isEmpty())
        return std::nullopt;
    // The type is cut to four characters and padded with spaces: "flt" becomes "flt ".
    type = type.leftJustified(4, ' ');
    Key key;
    key.code = pack(packedName);
    key.type = pack(type);
    const bool hasValue = o.value(QLatin1String("value")).isDouble();
    const bool hasBytes = o.value(QLatin1String("bytes")).isString();
    // Exactly one of "value" (a number) and "bytes" (a hex string) must be given.
    if (hasValue == hasBytes)
        return std::nullopt;
    if (hasValue) {
        // A value fails when store does not know the type or the type cannot hold it.
        const auto stored = SMCNumbers::store(type, o.value(QLatin1String("value")).toDouble());
        if (!stored)
            return std::nullopt;
        key.bytes = *stored;
    } else {
        const QByteArray hex = o.value(QLatin1String("bytes")).toString().toLatin1();
        key.bytes = QByteArray::fromHex(hex);
        // The hex text must re-encode to itself in lowercase. This rejects input fromHex would
        // silently change, such as an odd count of digits.
        if (key.bytes.toHex() != hex.toLower())
            return std::nullopt;
    }
    key.size = quint32(key.bytes.size());
    // "size" overrides the byte count. It must be a whole number from 0 to 255; a non-number
    // becomes -1 and fails.
    if (o.contains(QLatin1String("size"))) {
        const double size = o.value(QLatin1String("size")).toDouble(-1);
        if (size < 0 || size > 255 || size != std::floor(size))
            return std::nullopt;
        key.size = quint32(size);
    }
    // The bytes are padded with zeros or cut to the size, but never stored beyond 32 bytes.
    // Example: size 6 with bytes "0a1b" adds four zero bytes.
    key.bytes = key.bytes.leftJustified(std::min<qsizetype>(key.size, 32), '\0', true);
    const QJsonValue refusals = o.value(QLatin1String("refuseWrites"));
    // A number N refuses writes 1 through N, capped at 1000. An array names single ordinals. A
    // number is not an array, so the loop below then adds nothing.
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

std::optional<Table> load(const SMCSource& source)
{
    if (source.table.isEmpty())
        return std::nullopt;
    const auto content = readTable(source);
    if (!content)
        return std::nullopt;
    // Text that is not valid JSON gives an empty object, which then fails the "keys" check with a
    // warning.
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
    // Only added when the table does not define "#KEY"; the count includes "#KEY" itself.
    if (std::none_of(table.keys.begin(), table.keys.end(), [&](const Key& k) { return k.code == count; })) {
        Key total;
        total.code = count;
        total.type = pack("ui32");
        total.bytes = SMCNumbers::store("ui32", double(table.keys.size() + 1)).value_or(QByteArray(4, '\0'));
        total.size = 4;
        table.keys.push_back(total);
    }
    // Enumerated in the order of their codes, as a controller that searches its keys keeps them.
    std::sort(table.keys.begin(), table.keys.end(), byCode);
    const auto sameCode = [](const Key& a, const Key& b) { return a.code == b.code; };
    // After sorting, equal codes are adjacent, so one pass finds any name given twice, including
    // one that repeats "#KEY".
    if (std::adjacent_find(table.keys.begin(), table.keys.end(), sameCode) != table.keys.end()) {
        qWarning("emulated SMC: two keys of %s pack to the same code", qPrintable(source.table));
        return std::nullopt;
    }
    return table;
}

} // namespace Platform::SMCEmulation
