#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Readers of the kernel's /proc files, shared by every probe of the Linux host layer.
namespace Platform::ProcFiles {

// A whole small file of /proc or /sys (these report a size of 0, so QFile::readAll on a
// sequential read is the reliable way). Empty when it cannot be read.
QByteArray read(const QString& path);

// The same for a path given as the bytes handed to the system.
QByteArray readNative(const QByteArray& path);

// The same for `name` inside an open folder (a walk of /proc opens each process's files
// relative to the table, without building their paths); a link is not followed.
QByteArray readAt(int folder, const char* name);

// /proc/meminfo as field name to bytes ("MemTotal" → 16'000'000'000).
QHash<QByteArray, quint64> meminfo();

// Parses the text of /proc/meminfo; split out so that tests can feed it.
QHash<QByteArray, quint64> parseMeminfo(const QByteArray& text);

} // namespace Platform::ProcFiles
