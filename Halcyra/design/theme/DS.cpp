/*
 * Defines the theme's colour tokens and builds its fonts. A macro turns each token into an
 * accessor that returns a lazily made static from `Color::hex`. Every font goes through `make`,
 * which first has `loadFonts` register the bundled files once. It then names the interface or
 * monospaced family followed by the Arabic face, sets a clamped whole pixel size and maps the
 * design weight through `qtWeight`. `tracked` adds absolute letter spacing, which its text
 * overload leaves out when `joinsLetters` finds a joining script.
 */
#include "design/theme/DS.h"

#include "design/theme/Color.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace DS {

namespace {

// Each token is made the first time it is read; function-local statics make that
// thread-safe, and the colours are never released.
#define HALCYRA_TOKEN(name, rgb)                                                                                       \
    const QColor& name()                                                                                               \
    {                                                                                                                  \
        static const QColor color = Color::hex(rgb);                                                                   \
        return color;                                                                                                  \
    }

const QString& interFamily()
{
    static const QString family = QStringLiteral("Inter");
    return family;
}

const QString& monoFamily()
{
    static const QString family = QStringLiteral("JetBrains Mono");
    return family;
}

// Neither face has Arabic letters. Named as the next family of every font, this one draws
// them, before any face the system would pick: the system's choice for a monospaced font is a
// monospaced face too, which sets each letter of a word in a cell of its own, apart from the
// next, where Arabic joins them.
const QString& arabicFamily()
{
    static const QString family = QStringLiteral("Noto Sans Arabic UI");
    return family;
}

QFont make(const QString& family, double size, Weight weight)
{
    loadFonts();
    QFont font(family);
    font.setFamilies({ family, arabicFamily() });
    // A non-finite size falls back to 13 px; any other rounds to whole pixels and is clamped to
    // 1…4096, so 12.5 gives 13 and 0.2 gives 1.
    const double px = std::isfinite(size) ? std::round(size) : 13;
    font.setPixelSize(int(std::clamp(px, 1.0, 4096.0)));
    font.setWeight(qtWeight(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setKerning(true);
    return font;
}

} // namespace

HALCYRA_TOKEN(bg, 0x0E0E0E)
HALCYRA_TOKEN(surface, 0x16161A)
HALCYRA_TOKEN(elevated, 0x1F1F25)
HALCYRA_TOKEN(border, 0x26262E)
HALCYRA_TOKEN(primary, 0x9498F2)
HALCYRA_TOKEN(primaryDeep, 0x6E73E8)
HALCYRA_TOKEN(glow, 0xB4B7F7)
HALCYRA_TOKEN(text, 0xF4F4F5)
HALCYRA_TOKEN(muted, 0xA1A1AA)
HALCYRA_TOKEN(success, 0x2ECC71)
HALCYRA_TOKEN(warning, 0xF39C12)
HALCYRA_TOKEN(danger, 0xE74C3C)

#undef HALCYRA_TOKEN

QFont::Weight qtWeight(Weight weight)
{
    switch (weight) {
    case Weight::regular:
        return QFont::Normal;
    case Weight::medium:
        return QFont::Medium;
    case Weight::semibold:
        return QFont::DemiBold;
    case Weight::bold:
        return QFont::Bold;
    case Weight::heavy:
        return QFont::ExtraBold;
    }
    // Reached only for a value outside the five enumerators, such as one cast from an integer.
    return QFont::Normal;
}

QFont font(double size, Weight weight)
{
    return make(interFamily(), size, weight);
}

QFont mono(double size, Weight weight)
{
    return make(monoFamily(), size, weight);
}

QFont tracked(QFont font, double spacing)
{
    // A non-finite spacing means no extra spacing.
    font.setLetterSpacing(QFont::AbsoluteSpacing, std::isfinite(spacing) ? spacing : 0);
    return font;
}

// Stops at the first character in a joining script. A valid surrogate pair is read as one code
// point, so scripts beyond the basic plane, such as Adlam, are found. An empty text gives false.
bool joinsLetters(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
        switch (QChar::script(c)) {
        case QChar::Script_Arabic:
        case QChar::Script_Syriac:
        case QChar::Script_Nko:
        case QChar::Script_Mongolian:
        case QChar::Script_Mandaic:
        case QChar::Script_Adlam:
            return true;
        default:
            break;
        }
    }
    return false;
}

QFont tracked(QFont font, double spacing, const QString& text)
{
    // Joining text keeps the font as passed, with whatever spacing it already has.
    return joinsLetters(text) ? font : tracked(std::move(font), spacing);
}

void loadFonts()
{
    // Runs once, on the first call, as a thread-safe static initialiser; later calls return at
    // once.
    static const bool loaded = [] {
        const QStringList files = {
            QStringLiteral("Inter-Regular.otf"),
            QStringLiteral("Inter-Medium.otf"),
            QStringLiteral("Inter-SemiBold.otf"),
            QStringLiteral("Inter-Bold.otf"),
            QStringLiteral("Inter-ExtraBold.otf"),
            QStringLiteral("JetBrainsMono-Regular.ttf"),
            QStringLiteral("JetBrainsMono-Medium.ttf"),
            QStringLiteral("JetBrainsMono-SemiBold.ttf"),
            QStringLiteral("JetBrainsMono-Bold.ttf"),
            QStringLiteral("JetBrainsMono-ExtraBold.ttf"),
            QStringLiteral("NotoSansArabicUI-Regular.ttf"),
            QStringLiteral("NotoSansArabicUI-Bold.ttf"),
        };
        bool all = true;
        for (const QString& file : files)
            all = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + file) >= 0 && all;
        return all;
    }();
    Q_UNUSED(loaded);
}

} // namespace DS
