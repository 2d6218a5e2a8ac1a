#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reading the file of one startup job (an autostart entry, a systemd unit) as bytes: only a
// regular file, never through a link (a link beside the jobs is an alias or an enablement, not
// a job of its own), opened without waiting (a FIFO put in a job's place must not hold the
// scan), and at most `maxBytes` (a larger file reads as unreadable, so that a crafted one
// cannot eat the app's memory). Any thread.
namespace JobFile {

inline constexpr qint64 maxBytes = 4 * 1024 * 1024;

// The file's bytes; nothing when it is not a regular file, cannot be read or is too large.
[[nodiscard]] std::optional<QByteArray> read(const QString& path);

} // namespace JobFile
