#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// A home folder holding something for every junk rule, and the traps a cleaner must
// survive: links out of cache folders, a dangling link, names with quotes, newlines,
// command substitutions and bytes that are not UTF-8. Built inside TestEnv's home.
namespace JunkHome {

// Removes every rule location and the user's documents from the test home.
void clear();

// Builds the fixture; the paths below are relative to the home folder.
void build();

QString path(const QString& relative);

// A name holding every character a shell could misread, and one that is not UTF-8.
QString hostileName();
QString latin1Name();

// Everything below `root` without following links: path → type, size, mode, link target
// and content digest, so that any change to anything shows.
QMap<QString, QByteArray> snapshot(const QString& root);

// The entries of `after` that differ from `before`, ignoring those at or below any of
// `expected`.
QStringList changesBesides(
    const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after, const QStringList& expected);

} // namespace JunkHome
