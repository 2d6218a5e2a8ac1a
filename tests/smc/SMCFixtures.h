#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The emulated controller's tables as tests use them: the shipped ones, changed where a case
// needs it, written into the test's temporary world, with a record of every exchange.
namespace SMCFixtures {

// A shipped table from resources/smc, parsed.
QJsonObject shipped(const QString& name);

// Sets (or adds) one key of a table: {"type": …, "value": …} or {"type": …, "bytes": …}.
void setKey(QJsonObject& table, const QString& key, const QJsonObject& entry);
void removeKey(QJsonObject& table, const QString& key);

// Writes the table to `path` (0644, owned by whoever runs the test) with a fresh record
// file next to it, and returns the path of the table.
QString write(QJsonObject table, const QString& path);

// The record's lines, optionally only those of one command ("write", "read", "info", "index").
QList<QJsonObject> exchanges(const QString& tablePath, const QString& command = {});

// The writes of the record as "KEY=hex" ("F0md=01"), accepted ones only unless told.
QStringList writes(const QString& tablePath, bool acceptedOnly = true);

} // namespace SMCFixtures
