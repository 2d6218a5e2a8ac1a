#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Whether the app opens when the user logs in. On a Mac that is the app's own login item; on
// Linux the desktop's autostart entry for the app, Halcyra.desktop in the autostart folder of
// the user's configuration ($XDG_CONFIG_HOME when it holds an absolute path, else ~/.config),
// as freedesktop.org's autostart and desktop entry formats lay it out. The change
// is a short file write, made on the calling thread. Any thread.
namespace Platform::LoginItem {

// Where the entry lies.
[[nodiscard]] QString entryPath();

// True when the entry is there, reads as a desktop entry and is not hidden (Hidden=true is how
// a user's entry switches an autostart off).
[[nodiscard]] bool enabled();

// Writes the entry that starts `program` (an absolute path) at login, replacing one that is
// there, or removes it. What stands at the entry's name is replaced or removed itself: a link
// there is never written or removed through, so what it points at stays as it was. Nothing on
// success, else the system's description of what failed.
[[nodiscard]] std::optional<QString> setEnabled(bool on, const QString& program);
// The same for this program.
[[nodiscard]] std::optional<QString> setEnabled(bool on);

// The entry's text for `program`.
[[nodiscard]] QByteArray entryText(const QString& program);

// `program` as the value of an Exec key: quoted as one argument where it holds a character
// the desktop entry format reserves, every "%" doubled, then escaped as any string value is (so a
// backslash of the quoting is written twice).
[[nodiscard]] QString execValue(const QString& program);

// Whether an entry's text switches the autostart on: valid UTF-8 whose first group is
// [Desktop Entry], every other line a comment, a group or a key=value pair, and no Hidden=true
// in that group.
[[nodiscard]] bool readsAsEnabled(const QByteArray& text);

} // namespace Platform::LoginItem
