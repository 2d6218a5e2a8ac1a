#pragma once

#include "core/Lang.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <variant>

// Every text the user sees is written in Portuguese and passed through L or LF, which look
// it up in the two text tables (I18N, then I18N_MON) for the interface language.

using TextTable = QHash<QString, QStringList>;

// The tables, built once from the compiled-in resources on first use, from any thread.
const TextTable& I18N();
const TextTable& I18N_MON();

// The text in the interface language (or in `lang`); the Portuguese text itself when it is
// in neither table, its row is empty, or the language is Portuguese. A row too short for
// the language shows its English entry.
QString L(const QString& text);
QString L(const QString& text, Lang lang);

// An argument of LF: an integer for "%ld", a text for "%@".
using FormatArg = std::variant<qint64, QString>;

// printf-style substitution in one pass: "%@", "%ld", "%%" and the positional "%n$@" and
// "%n$ld". Text from an argument is never read again, so an argument holding "%@" stays
// as it is. A placeholder without its argument stays in the text. In a right-to-left
// language each argument goes in as a directional isolate (Bidi): a text as a name, an
// integer as a figure together with the "%" or the short Latin unit written right after
// it ("%ld%%", "%ld GB"), so that an Arabic sentence keeps each figure whole and in place.
QString formatText(const QString& format, const QList<FormatArg>& args, Lang lang = Lang::pt);

namespace TextArgs {
template <typename T> FormatArg make(T&& value)
{
    if constexpr (std::integral<std::remove_cvref_t<T>>)
        return FormatArg(static_cast<qint64>(value));
    else
        return FormatArg(QString(std::forward<T>(value)));
}
} // namespace TextArgs

// The translated format filled with the arguments, given in the order of the Portuguese
// placeholders.
template <typename... Args> QString LF(const QString& format, Args&&... args)
{
    return formatText(L(format), { TextArgs::make(std::forward<Args>(args))... }, appLang());
}

template <typename... Args> QString LFIn(Lang lang, const QString& format, Args&&... args)
{
    return formatText(L(format, lang), { TextArgs::make(std::forward<Args>(args))... }, lang);
}
