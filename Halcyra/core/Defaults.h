#pragma once

#include <QDateTime>
#include <QSettings>

#include <memory>
#include <optional>

// The app's user defaults, and the older suite that its freed total and last clean date
// are taken over from. One QSettings file each: "Halcyra/Halcyra" and
// "com.norvell.Brisklet" (a property list on macOS, an INI file on Linux).
namespace Defaults {

[[nodiscard]] std::unique_ptr<QSettings> standard();
[[nodiscard]] std::unique_ptr<QSettings> olderSuite();

// The bytes deleted for good over the app's life, stored under "totalFreed": a count from 0 to
// the largest 64-bit number, in whatever form the settings file gives it back (a number or its
// decimal text). Anything else, absent, malformed or out of that range, reads as 0.
[[nodiscard]] qint64 totalFreed(const QSettings& settings);

// The date of the last cleaning that freed or trashed something, shared by the store and
// the menu-bar panel. Stored as ISO 8601 text in UTC with milliseconds
// ("2026-12-16T09:47:53.123Z"); a date value, or text in that form, reads as a date, and
// anything else (a value copied from the older suite may be of any type) as no date.
[[nodiscard]] std::optional<QDateTime> lastClean(const QSettings& settings);
void setLastClean(QSettings& settings, const QDateTime& when);

} // namespace Defaults
