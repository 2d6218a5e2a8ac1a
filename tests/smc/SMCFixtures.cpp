/*
 * Prepares the emulated controller's JSON tables for tests and reads back what the client
 * exchanged with them, and lays out sysfs fixture trees under a test root. A table is taken with
 * shipped, edited with setKey and removeKey, then written by write, which points its "record"
 * entry at a fresh record file next to it. exchanges and writes read that record as one JSON
 * object per line. installSysfs, sysfsText and setSysfs handle sysfs files, which are stored with
 * a trailing line break and read back trimmed.
 */
#include "tests/smc/SMCFixtures.h"

#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace SMCFixtures {
namespace {

// The record sits next to its table, e.g. tables/x.json gets tables/x.json.record.
QString recordOf(const QString& tablePath)
{
    return tablePath + QStringLiteral(".record");
}

} // namespace

QJsonObject shipped(const QString& name)
{
    // A missing shipped table aborts the test run instead of yielding an empty table.
    QFile file(QStringLiteral(HALCYRA_SMC_TABLES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no shipped table %s", qPrintable(name));
    return QJsonDocument::fromJson(file.readAll()).object();
}

void setKey(QJsonObject& table, const QString& key, const QJsonObject& entry)
{
    // QJsonObject holds values, so keys is edited as a copy and put back; a table without "keys"
    // gains one.
    QJsonObject keys = table.value(QLatin1String("keys")).toObject();
    keys.insert(key, entry);
    table.insert(QStringLiteral("keys"), keys);
}

void removeKey(QJsonObject& table, const QString& key)
{
    // Removing an absent key leaves the keys as they were, though a table without "keys" still
    // gains an empty one.
    QJsonObject keys = table.value(QLatin1String("keys")).toObject();
    keys.remove(key);
    table.insert(QStringLiteral("keys"), keys);
}

QString write(QJsonObject table, const QString& path)
{
    // The old record goes first so that exchanges sees only what happens with this table.
    QFile::remove(recordOf(path));
    table.insert(QStringLiteral("record"), recordOf(path));
    return TestEnv::writeFile(path, QJsonDocument(table).toJson());
}

QList<QJsonObject> exchanges(const QString& tablePath, const QString& command)
{
    QList<QJsonObject> lines;
    QFile file(recordOf(tablePath));
    // No record file means no exchanges, not a failure.
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    // Empty or unparsable lines give empty objects and are skipped; an empty command keeps every
    // line.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (!o.isEmpty() && (command.isEmpty() || o.value(QLatin1String("command")).toString() == command))
            lines.append(o);
    }
    return lines;
}

QStringList writes(const QString& tablePath, bool acceptedOnly)
{
    QStringList list;
    for (const QJsonObject& o : exchanges(tablePath, QStringLiteral("write"))) {
        // Refused writes are kept only when acceptedOnly is false; each entry reads KEY=bytes as
        // recorded.
        if (!acceptedOnly || o.value(QLatin1String("accepted")).toBool())
            list.append(o.value(QLatin1String("key")).toString() + u'=' + o.value(QLatin1String("bytes")).toString());
    }
    return list;
}

void installSysfs(const QString& machine, const QString& root)
{
    QFile file(QStringLiteral(HALCYRA_SYSFS_FIXTURES "/") + machine + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no sysfs fixture %s", qPrintable(machine));
    // The fixture maps file paths to their text under "files" and link paths to their targets
    // under "links".
    const QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject files = fixture.value(QLatin1String("files")).toObject();
    for (auto it = files.begin(); it != files.end(); ++it)
        setSysfs(root, it.key(), it.value().toString().toUtf8());
    const QJsonObject links = fixture.value(QLatin1String("links")).toObject();
    for (auto it = links.begin(); it != links.end(); ++it) {
        const QString link = root + u'/' + it.key();
        // The link's folder is made first; the target is used exactly as written, and a failed
        // link aborts.
        QDir().mkpath(QFileInfo(link).path());
        if (!QFile::link(it.value().toString(), link))
            qFatal("cannot link %s", qPrintable(link));
    }
}

QByteArray sysfsText(const QString& root, const QString& path)
{
    QFile file(root + u'/' + path);
    // A missing file reads as "(missing)"; trimming drops the line break setSysfs adds.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("(missing)");
}

void setSysfs(const QString& root, const QString& path, const QByteArray& text)
{
    TestEnv::writeFile(root + u'/' + path, text + '\n');
}

} // namespace SMCFixtures
