#pragma once

#include <QByteArray>

#include <cstddef>

// What the fuzz targets share: a private scratch folder for readers that take a file, and a
// silence for the warnings the readers rightly give on almost every input, which would
// otherwise drown the fuzzer's own report.
namespace FuzzSupport {

// A folder of this process's own (in memory when /dev/shm exists, else under /tmp), made on first use and removed with
// all it holds when the process ends.
const QByteArray& scratch();

// Writes `data` as the whole file at `path`, replacing what was there; stops the run when that
// cannot be done, since every later input would then be read from the wrong file.
void writeFile(const QByteArray& path, const char* data, std::size_t size);

// Makes the folders of `path` down to its last name, like "mkdir -p" of its parent.
void makeParents(const QByteArray& path);

// Discards Qt's messages (qWarning and the like) from here on.
void silenceMessages();

// Stops the run as a crash, so that libFuzzer keeps the input: a property the target checks
// does not hold.
[[noreturn]] void fail(const char* what);

} // namespace FuzzSupport
