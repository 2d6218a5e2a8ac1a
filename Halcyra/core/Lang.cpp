/*
 * Maps raw column numbers and system language identifiers to Lang. It fixes the interface language
 * and layout direction once per run in function-local statics.
 */
#include "core/Lang.h"

#include "platform/Languages.h"

#include <array>
#include <string_view>
#include <utility>

namespace Langs {

std::optional<Lang> fromRaw(int raw)
{
    // Only the table columns 0–7 and Portuguese's 99 map to a Lang; any other number gives
    // nothing.
    if ((raw >= 0 && raw <= 7) || raw == 99)
        return static_cast<Lang>(raw);
    return std::nullopt;
}

Lang choose(const QStringList& preferred)
{
    static constexpr std::array<std::pair<std::u16string_view, Lang>, 9> codes { {
        { u"pt", Lang::pt },
        { u"en", Lang::en },
        { u"es", Lang::es },
        { u"it", Lang::it },
        { u"fr", Lang::fr },
        { u"de", Lang::de },
        { u"ja", Lang::ja },
        { u"zh", Lang::zh },
        { u"ar", Lang::ar },
    } };
    // The user's order wins: for ("de-CH", "fr"), German is chosen even though French is also
    // supported, because the outer loop runs over the preferences.
    for (const QString& identifier : preferred) {
        const QString prefix = identifier.left(2).toLower();
        for (const auto& [code, lang] : codes) {
            if (prefix == QStringView(code))
                return lang;
        }
    }
    return Lang::en;
}

} // namespace Langs

Lang appLang()
{
    static const Lang lang = Langs::choose(Platform::preferredLanguages());
    return lang;
}

Qt::LayoutDirection appLayoutDirection()
{
    static const Qt::LayoutDirection direction = appLang() == Lang::ar ? Qt::RightToLeft : Qt::LeftToRight;
    return direction;
}
