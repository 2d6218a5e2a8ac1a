#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reading a small file that someone else may have put in place: a launchd job file, an
// application's Info.plist, a desktop entry, a service unit. A link to such a file is read
// through; anything that is not a regular file of at most the size asked for reads as
// unreadable, so that a FIFO or a device in its place cannot hold the reader, nor a huge or
// sparse file eat its memory. Any thread; nothing is kept.
namespace Platform {

// The most the app reads of any such file: a job file or an Info.plist is a few KiB.
inline constexpr qint64 smallFileMaxBytes = 4 * 1024 * 1024;

// The whole content of the regular file at `path`, links followed, when it holds at most
// `maxBytes`. It is opened without waiting (O_NONBLOCK), and what is read is what was checked:
// the type and size are those of the open descriptor (a file swapped in after a first look is
// never read in its place), and no more than `maxBytes` is ever read, whatever the file claims.
// Nothing when there is no such file, it cannot be read, is not a regular file, or is larger.
[[nodiscard]] std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes = smallFileMaxBytes);

} // namespace Platform
