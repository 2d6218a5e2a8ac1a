#pragma once

#include "platform/RegularFile.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// Property lists (application Info.plist files, launchd job files), XML and binary alike,
// read with libplist. Such files may come from anyone: a list read here is at most
// `maxBytes` long, its arrays and dictionaries nest at most 64 deep and it unfolds into a
// bounded number of values (PlistShape), and a value is converted only when it is asked for.
// Any thread; nothing is cached.
namespace PropertyList {

// A larger file reads as no property list.
constexpr qint64 maxBytes = Platform::smallFileMaxBytes;

// A property list's top-level dictionary, kept as the library parsed it.
class Dictionary {
public:
    // The value under `key`: texts as QString, integers as qint64, reals as double, Booleans
    // as bool, arrays as QVariantList, dictionaries as QVariantMap, data as QByteArray, dates as
    // QDateTime (UTC); any other value, or none, as an invalid QVariant.
    [[nodiscard]] QVariant value(const QString& key) const;

private:
    friend std::optional<Dictionary> parseDictionary(const QByteArray& bytes);
    std::shared_ptr<void> m_root;
};

// The top-level dictionary of the file at `path`, read through a link when the file is one
// (Platform::readRegularFile). Nothing when the file is not a regular file, is larger than
// maxBytes, cannot be read, is not a property list within the limits above or holds something
// else at the top.
[[nodiscard]] std::optional<Dictionary> readDictionary(const QString& path);

// The same, from bytes already read (of any length).
[[nodiscard]] std::optional<Dictionary> parseDictionary(const QByteArray& bytes);

// The value under `key` when it is a text; nothing otherwise.
[[nodiscard]] std::optional<QString> text(const Dictionary& dictionary, const QString& key);

} // namespace PropertyList
