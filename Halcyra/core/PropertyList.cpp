#include "core/PropertyList.h"

#include "platform/PathCodec.h"
#include "platform/UniqueFd.h"

#include <QDateTime>

#include <plist/plist.h>

#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace PropertyList {
namespace {

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Plist = std::unique_ptr<void, PlistFree>;

QVariant convert(plist_t node);

QString textOf(plist_t node)
{
    uint64_t length = 0;
    const char* bytes = plist_get_string_ptr(node, &length);
    return bytes ? QString::fromUtf8(bytes, qsizetype(length)) : QString();
}

QVariantList arrayOf(plist_t node)
{
    QVariantList list;
    const uint32_t count = plist_array_get_size(node);
    for (uint32_t i = 0; i < count; ++i)
        list.append(convert(plist_array_get_item(node, i)));
    return list;
}

QVariantMap dictionaryOf(plist_t node)
{
    QVariantMap map;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    if (!iter)
        return map;
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iter, &key, &value);
        if (!key)
            break;
        map.insert(QString::fromUtf8(key), convert(value));
        std::free(key);
    }
    std::free(iter);
    return map;
}

QVariant integerOf(plist_t node)
{
    // The library keeps every integer in 64 bits; negative ones in two's complement.
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return QVariant::fromValue<qint64>(qint64(value));
}

QVariant dateOf(plist_t node)
{
    int32_t seconds = 0;
    int32_t micros = 0;
    plist_get_date_val(node, &seconds, &micros);
    // Property-list dates count from 1 January 2001.
    constexpr qint64 epoch2001 = 978307200;
    return QDateTime::fromMSecsSinceEpoch((epoch2001 + seconds) * 1000 + micros / 1000, Qt::UTC);
}

QVariant convert(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
        return textOf(node);
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT:
        return integerOf(node);
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_ARRAY:
        return arrayOf(node);
    case PLIST_DICT:
        return dictionaryOf(node);
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        QByteArray data(bytes, qsizetype(length));
        std::free(bytes);
        return data;
    }
    case PLIST_DATE:
        return dateOf(node);
    default:
        return {};
    }
}

} // namespace

std::optional<QVariantMap> parseDictionary(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return std::nullopt;
    plist_t raw = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &raw);
    const Plist root(raw);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;
    return dictionaryOf(root.get());
}

std::optional<QVariantMap> readDictionary(const QString& path)
{
    // O_NONBLOCK: a FIFO put in place of a job file must not hold the scan.
    const Platform::UniqueFd fd(
        ::open(Platform::encodePath(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st { };
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    QByteArray bytes;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd.get(), buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    if (n < 0)
        return std::nullopt;
    return parseDictionary(bytes);
}

std::optional<QString> text(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace PropertyList
