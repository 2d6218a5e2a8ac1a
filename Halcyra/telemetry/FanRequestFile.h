#pragma once

#include <QByteArray>
#include <QString>

// The fan request file from the app's side. Its folder lies in a shared folder that every
// user may write to, so someone else may have put a link, a FIFO or a folder of their own
// there first: the folder is opened without following links and used only when it is a real
// folder of this user, its permissions are set through the open folder, and the file is
// replaced in one step from a fresh temporary file, so nothing planted there can redirect,
// block or read the write. Any thread; the app calls it on the GUI thread.
namespace FanRequestFile {

inline const QString folder = QStringLiteral("/Users/Shared/Halcyra");
inline const QString name = QStringLiteral("fan-request.json");

// {"mode": "auto"|"manual", "percent": …, "beat": seconds since 1970}, compact.
[[nodiscard]] QByteArray content(bool manual, double percent, double beat);

// Creates `dir` (0700) when missing, makes it 0700 again and replaces dir/name with
// `content`. False when it was not written; nothing outside `dir` is ever touched.
[[nodiscard]] bool write(const QString& dir, const QString& name, const QByteArray& content);

} // namespace FanRequestFile
