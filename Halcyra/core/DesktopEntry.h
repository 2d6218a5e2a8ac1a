#pragma once

#include "core/Lang.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Desktop entries (freedesktop's ".desktop" files) as the startup items read them, through
// GLib's key-file reader, which the desktops themselves use. Any thread.
namespace DesktopEntry {

struct Fields {
    std::optional<QString> name; // "Name" in the locale asked for, else untranslated
    std::optional<QString> program; // the program "Exec" starts
};

// The entry's fields; nothing when the bytes are not a key file whose first group is
// "Desktop Entry". `locale` picks the translation of "Name" ("pt_BR" takes Name[pt_BR], then
// Name[pt], then Name). An entry switched off (Hidden=true) reads as any other.
[[nodiscard]] std::optional<Fields> parse(const QByteArray& bytes, const QString& locale);

// The program of an "Exec" value (its key-file escapes already undone): its first word, unquoted
// as the desktop entry rules quote it, after the field codes (%f, %U, …) are dropped. Nothing
// when the value does not parse or names no program.
[[nodiscard]] std::optional<QString> program(const QString& exec);

// The locale of the entries' translations that suits an interface language: the app's
// Portuguese is Brazil's and its Chinese is simplified, so "pt_BR" and "zh_CN"; the code of
// the language otherwise.
[[nodiscard]] QString locale(Lang lang);

} // namespace DesktopEntry
