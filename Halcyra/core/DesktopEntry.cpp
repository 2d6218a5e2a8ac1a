/*
 * Reads a desktop entry's bytes with GLib's key-file parser and takes out its translated name and
 * the program its Exec value starts. Each GLib allocation is held by a unique_ptr with a matching
 * free functor, so every return path releases it. parse() checks the first group, asks for Name in
 * the given locale and passes Exec to program(), which splits it by shell quoting and skips field
 * codes. locale() gives the locale whose translations a caller should pass to parse().
 */
#include <glib.h>

#include "core/DesktopEntry.h"

#include <QStringList>

#include <memory>

namespace DesktopEntry {
namespace {

struct KeyFileFree {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
struct TextFree {
    void operator()(char* text) const { g_free(text); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using Text = std::unique_ptr<char, TextFree>;

constexpr const char* group = "Desktop Entry";

// Takes ownership of a GLib string and frees it on return; a null pointer, as for a missing key,
// gives nothing.
std::optional<QString> textOf(char* raw)
{
    const Text text(raw);
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text.get());
}

bool isFieldCode(const QString& word)
{
    static const QStringList codes { QStringLiteral("%f"), QStringLiteral("%F"), QStringLiteral("%u"),
        QStringLiteral("%U"), QStringLiteral("%d"), QStringLiteral("%D"), QStringLiteral("%n"), QStringLiteral("%N"),
        QStringLiteral("%i"), QStringLiteral("%c"), QStringLiteral("%k"), QStringLiteral("%v"), QStringLiteral("%m") };
    // Only a whole word matches, so "%f" alone is dropped while "--file=%f" is kept as a word.
    return codes.contains(word);
}

} // namespace

std::optional<Fields> parse(const QByteArray& bytes, const QString& locale)
{
    const std::unique_ptr<GKeyFile, KeyFileFree> file(g_key_file_new());
    GError* raw = nullptr;
    // Without this, GLib keeps only the translations of the process's locale, which need not
    // be the interface language.
    const bool loaded = g_key_file_load_from_data(
        file.get(), bytes.constData(), gsize(bytes.size()), G_KEY_FILE_KEEP_TRANSLATIONS, &raw);
    // The error is held only so that it is freed; success is told by `loaded`.
    const std::unique_ptr<GError, ErrorFree> error(raw);
    // When loading fails no group is asked for, so `start` stays null and the bytes read as no
    // entry.
    const Text start(loaded ? g_key_file_get_start_group(file.get()) : nullptr);
    if (!start || qstrcmp(start.get(), group) != 0)
        return std::nullopt;
    Fields fields;
    const QByteArray localeBytes = locale.toUtf8();
    fields.name = textOf(g_key_file_get_locale_string(
        file.get(), group, "Name", localeBytes.isEmpty() ? nullptr : localeBytes.constData(), nullptr));
    // A missing Exec leaves `program` empty while the name still counts.
    if (const auto exec = textOf(g_key_file_get_string(file.get(), group, "Exec", nullptr)))
        fields.program = program(*exec);
    return fields;
}

std::optional<QString> program(const QString& exec)
{
    const QByteArray bytes = exec.toUtf8();
    int count = 0;
    char** words = nullptr;
    // Fails on unbalanced quotes and on an empty or blank value, giving nothing.
    if (!g_shell_parse_argv(bytes.constData(), &count, &words, nullptr))
        return std::nullopt;
    const std::unique_ptr<char*, void (*)(char**)> owned(words, g_strfreev);
    // The first word that is not a field code decides: "'/opt/My App/run' %U" gives "/opt/My
    // App/run".
    for (int i = 0; i < count; ++i) {
        QString word = QString::fromUtf8(words[i]);
        if (isFieldCode(word))
            continue;
        // "%%" is how an entry writes a percent sign of its own.
        word.replace(QStringLiteral("%%"), QStringLiteral("%"));
        // A word left empty, such as a quoted "", names no program; later words are not tried.
        if (word.isEmpty())
            return std::nullopt;
        return word;
    }
    return std::nullopt;
}

QString locale(Lang lang)
{
    switch (lang) {
    case Lang::en:
        return QStringLiteral("en");
    case Lang::es:
        return QStringLiteral("es");
    case Lang::it:
        return QStringLiteral("it");
    case Lang::fr:
        return QStringLiteral("fr");
    case Lang::de:
        return QStringLiteral("de");
    case Lang::ja:
        return QStringLiteral("ja");
    case Lang::zh:
        return QStringLiteral("zh_CN");
    case Lang::ar:
        return QStringLiteral("ar");
    case Lang::pt:
        return QStringLiteral("pt_BR");
    }
    // Reached only for a value outside the listed enumerators.
    return QStringLiteral("en");
}

} // namespace DesktopEntry
