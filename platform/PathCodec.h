#pragma once

#include <QByteArray>
#include <QString>

// File names are bytes; most are UTF-8, but nothing obliges them to be. Qt's own file
// name codec turns every invalid byte into U+FFFD, so such a name can be shown but never
// opened, deleted or quoted again. These two functions are exact inverses: a byte that is
// not part of valid UTF-8 becomes the lone surrogate U+DC80…U+DCFF (and back), so every
// name found on disk survives the round trip. The engine's POSIX calls go through them.
namespace Platform {

QString decodePath(const char* bytes, qsizetype length);
QString decodePath(const QByteArray& bytes);
QByteArray encodePath(const QString& path);

} // namespace Platform
