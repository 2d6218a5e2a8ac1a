/*
 * Reads property lists into a libplist tree and converts their values to QVariant on request.
 * parseDictionary screens the bytes with PlistShape before the library parses them. It keeps the
 * tree in a shared pointer that frees it, so copies of a Dictionary share one tree.
 * Dictionary::value converts one entry, recursing through convert, arrayOf and dictionaryOf with a
 * depth count that stops at maxDepth.
 */
#include "core/PropertyList.h"

#include "core/PlistShape.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <plist/plist.h>

#include <limits>

namespace PropertyList {
namespace {

// Nesting deeper than this converts to nothing; PlistShape already refuses such lists.
constexpr int maxDepth = 64;

// Declared ahead because arrays and dictionaries convert their items through it.
QVariant convert(plist_t node, int depth);

QString textOf(plist_t node)
{
    uint64_t length = 0;
    const char* bytes = plist_get_string_ptr(node, &length);
    return bytes ? QString::fromUtf8(bytes, qsizetype(length)) : QString();
}

QVariantList arrayOf(plist_t node, int depth)
{
    QVariantList list;
    const uint32_t count = plist_array_get_size(node);
    for (uint32_t i = 0; i < count; ++i)
        list.append(convert(plist_array_get_item(node, i), depth));
    return list;
}

QVariantMap dictionaryOf(plist_t node, int depth)
{
    QVariantMap map;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    if (!iter)
        return map;
    // The library signals the end with a null key. Each key is copied into the QString before it
    // is freed.
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iter, &key, &value);
        if (!key)
            break;
        map.insert(QString::fromUtf8(key), convert(value, depth));
        std::free(key);
    }
    std::free(iter);
    return map;
}

QVariant integerOf(plist_t node)
{
    // The library keeps every integer in 64 bits; negative ones in two's complement.
    uint64_t value = 0;
    // The raw 64 bits are reinterpreted as signed: 0xFFFFFFFFFFFFFFFF reads as -1.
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
    // Microseconds are truncated to milliseconds. A date of 0 seconds gives 978307200000 ms, which
    // is midnight UTC on that day.
    return QDateTime::fromMSecsSinceEpoch((epoch2001 + seconds) * 1000 + micros / 1000, Qt::UTC);
}

QVariant convert(plist_t node, int depth)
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
        // The top dictionary is level 1, and a container at level k is converted with depth k-1.
        // So levels up to 64 convert, and a 65th level becomes an invalid QVariant.
        return depth < maxDepth ? QVariant(arrayOf(node, depth + 1)) : QVariant();
    case PLIST_DICT:
        return depth < maxDepth ? QVariant(dictionaryOf(node, depth + 1)) : QVariant();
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

QVariant Dictionary::value(const QString& key) const
{
    const plist_t item = m_root ? plist_dict_get_item(m_root.get(), key.toUtf8().constData()) : nullptr;
    return item ? convert(item, 1) : QVariant(); // the top dictionary is the first level
}

std::optional<Dictionary> parseDictionary(const QByteArray& bytes)
{
    // The library recurses into nested values and unfolds shared ones anew: a crafted list is
    // refused before it builds anything.
    if (bytes.isEmpty() || bytes.size() > qsizetype(std::numeric_limits<uint32_t>::max()) || !PlistShape::fits(bytes))
        return std::nullopt;
    plist_t raw = nullptr;
    // The length must fit in the library's 32-bit count, which the size check above ensures.
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &raw);
    Dictionary dictionary;
    // The tree is owned before the type check, so it is freed also when nullopt is returned below.
    dictionary.m_root = std::shared_ptr<void>(raw, [](void* node) {
        if (node)
            plist_free(node);
    });
    if (!raw || plist_get_node_type(raw) != PLIST_DICT)
        return std::nullopt;
    return dictionary;
}

std::optional<Dictionary> readDictionary(const QString& path)
{
    const auto bytes = Platform::readRegularFile(path, maxBytes);
    return bytes ? parseDictionary(*bytes) : std::nullopt;
}

std::optional<QString> text(const Dictionary& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    // Only a real text counts: an integer under the key gives nothing rather than its digits.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace PropertyList
