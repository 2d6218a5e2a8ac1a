#pragma once

#include <QColor>
#include <QFont>

// The dark theme's vocabulary: colour tokens, the card radius and the two type faces. Every
// colour on screen is one of these, a Color::hex constant, or white, black or clear at a
// stated opacity. A point is a pixel: fonts are set by pixel size. Both faces draw Arabic
// letters in one proportional Arabic face that joins them, so a text reads the same in a
// monospaced line as in any other.
namespace DS {

const QColor& bg(); // window background; label colour on primary buttons
const QColor& surface(); // card and panel fill
const QColor& elevated(); // raised surface
const QColor& border(); // hairlines, dividers, card and outline-button strokes
const QColor& primary(); // accent
const QColor& primaryDeep(); // pressed primary button, start of accent gradients
const QColor& glow(); // light accent for highlights and glows
const QColor& text(); // primary text
const QColor& muted(); // secondary text
const QColor& success();
const QColor& warning();
const QColor& danger();

// The default corner radius of cards.
inline constexpr double radius = 14;

enum class Weight { regular, medium, semibold, bold, heavy };

// The interface face (Inter) at a pixel size and weight.
[[nodiscard]] QFont font(double size, Weight weight = Weight::regular);

// The monospaced face (JetBrains Mono), for numbers that change while they are watched.
[[nodiscard]] QFont mono(double size, Weight weight = Weight::medium);

// `font` with extra space after every character, in points (negative tightens).
[[nodiscard]] QFont tracked(QFont font, double spacing);

// The same for a given text, except that text in a script whose letters join (Arabic and
// its kin) keeps its natural spacing: spacing would tear the joined letters apart.
[[nodiscard]] QFont tracked(QFont font, double spacing, const QString& text);
[[nodiscard]] bool joinsLetters(const QString& text);

// The QFont weight a design weight stands for.
[[nodiscard]] QFont::Weight qtWeight(Weight weight);

// Registers the bundled faces with the font database; done once, on first use of a font.
void loadFonts();

} // namespace DS
