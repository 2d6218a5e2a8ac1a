#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The emulated controller's tables as tests use them: the shipped ones, changed where a case
// needs it, written into the test's temporary world, with a record of every exchange. And the
// machines whose sensors and fans sysfs shows (tests/smc/sysfs), laid out under a test root.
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

// Lays out the sysfs of a fixture machine ("intel-macbook", "desktop", "laptop", "no-hwmon")
// under `root`: each file with its text and a line break, as the kernel writes them, and
// each link as given.
void installSysfs(const QString& machine, const QString& root);

// The text of one file of such a tree (a path like "sys/devices/…"), without white space
// around it; setSysfs changes it as the kernel would.
QByteArray sysfsText(const QString& root, const QString& path);
void setSysfs(const QString& root, const QString& path, const QByteArray& text);

} // namespace SMCFixtures
