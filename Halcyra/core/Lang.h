#pragma once

#include <QStringList>
#include <Qt>

#include <optional>

// The nine interface languages. The first eight, in this order, are the columns of the
// text tables; Portuguese has none because the Portuguese text is the key itself.
enum class Lang : int {
    en = 0,
    es = 1,
    it = 2,
    fr = 3,
    de = 4,
    ja = 5,
    zh = 6,
    ar = 7,
    pt = 99,
};

namespace Langs {

std::optional<Lang> fromRaw(int raw);

// The first supported language of a preference list (identifiers such as "pt-BR" or
// "zh-Hant-TW", compared by their first two letters); English when none is.
Lang choose(const QStringList& preferred);

} // namespace Langs

// The interface language, chosen once from the system's preferred languages.
Lang appLang();

// Right to left for Arabic, left to right otherwise; constant for the run.
Qt::LayoutDirection appLayoutDirection();
