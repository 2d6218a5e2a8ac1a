#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Property lists (application Info.plist files, launchd job files), XML and binary alike,
// read with libplist. Any thread; nothing is cached.
namespace PropertyList {

// The file's top-level dictionary: texts as QString, integers as qint64, reals as double, Booleans as bool, arrays as
// QVariantList, dictionaries as QVariantMap, data as QByteArray, dates as QDateTime (UTC); any other value is present
// as an invalid QVariant. Nothing when the file is not a regular file (a link is not
// followed), cannot be read, is not a property list or holds something else at the top.
[[nodiscard]] std::optional<QVariantMap> readDictionary(const QString& path);

// The same, from bytes already read.
[[nodiscard]] std::optional<QVariantMap> parseDictionary(const QByteArray& bytes);

// The value under `key` when it is a text; nothing otherwise.
[[nodiscard]] std::optional<QString> text(const QVariantMap& dictionary, const QString& key);

} // namespace PropertyList
