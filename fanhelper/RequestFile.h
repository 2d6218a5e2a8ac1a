#pragma once

#include "fanhelper/Request.h"

#include <QByteArray>

#include <optional>
#include <sys/types.h>

// Reading the request file, which belongs to an ordinary user, as root. The folder and the
// file are each opened once without following links and judged by what was opened, so
// nothing swapped in between a test and the read can be read instead, a FIFO cannot block
// the daemon, and no more than the size limit is ever read.
namespace RequestFile {

constexpr qint64 maxBytes = 4095;

// The request in dir/name, only when the folder is a directory owned by `owner` that neither
// its group nor others may write, and the file a regular file owned by `owner` of at most
// maxBytes bytes holding a valid request. Every failure gives nothing.
[[nodiscard]] std::optional<Request> read(const QByteArray& dir, const QByteArray& name, uid_t owner);

} // namespace RequestFile
