#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// systemd service units as the startup items read them: as plain text, by systemd's own
// syntax (sections, "Key=Value" lines with blanks around "=" ignored, "#" and ";" comments,
// a "\" at a line's end joining the next line). Any thread.
namespace ServiceUnit {

// The program the unit starts first: the first word of the first "ExecStart=" of its
// "[Service]" section (an empty "ExecStart=" clears those before it, as systemd reads it),
// without the prefixes "-", "@", "+", "!" and ":", unquoted. Nothing when there is none.
[[nodiscard]] std::optional<QString> program(const QByteArray& text);

} // namespace ServiceUnit
