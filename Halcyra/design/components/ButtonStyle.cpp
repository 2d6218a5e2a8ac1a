/*
 * Maps a style's kind and compact flag to its font, colours, paddings and press response; the
 * named constants and the two factory functions build the same four combinations.
 */
#include "design/components/ButtonStyle.h"

#include "design/theme/Color.h"

const ButtonStyle ButtonStyle::zelvo { ButtonStyle::Kind::zelvo, false };
const ButtonStyle ButtonStyle::zelvoSmall { ButtonStyle::Kind::zelvo, true };
const ButtonStyle ButtonStyle::ghost { ButtonStyle::Kind::ghost, false };
const ButtonStyle ButtonStyle::ghostSmall { ButtonStyle::Kind::ghost, true };

ButtonStyle ZelvoButtonStyle(bool compact)
{
    return { ButtonStyle::Kind::zelvo, compact };
}

ButtonStyle GhostButtonStyle(bool compact)
{
    return { ButtonStyle::Kind::ghost, compact };
}

QFont ButtonStyle::font() const
{
    return DS::font(compact ? 12 : 13, kind == Kind::zelvo ? DS::Weight::semibold : DS::Weight::medium);
}

QColor ButtonStyle::label() const
{
    return kind == Kind::zelvo ? DS::bg() : DS::text();
}

double ButtonStyle::hPadding() const
{
    if (kind == Kind::zelvo)
        return compact ? 14 : 20;
    return compact ? 12 : 18;
}

double ButtonStyle::vPadding() const
{
    if (kind == Kind::zelvo)
        return compact ? 7 : 10;
    return compact ? 6 : 9;
}

// As the pressed amount goes from 0 to 1, the filled style blends from the accent to its deep
// shade, and the outline style's white rises from 3 % to 8 %.
QColor ButtonStyle::fill(double pressed) const
{
    if (kind == Kind::zelvo)
        return Color::mix(DS::primary(), DS::primaryDeep(), pressed);
    return Color::white(0.03 + 0.05 * pressed);
}

QColor ButtonStyle::stroke() const
{
    return kind == Kind::ghost ? DS::border() : QColor(Qt::transparent);
}

QColor ButtonStyle::shadow(double pressed) const
{
    if (kind != Kind::zelvo)
        return Qt::transparent;
    // The shadow's opacity falls from 0.35 at rest to 0.20 when fully pressed.
    return Color::withOpacity(DS::primary(), 0.35 - 0.15 * pressed);
}

// Shrinks the button by up to 3 %, from 1 at rest to 0.97 fully pressed, the same for both kinds.
double ButtonStyle::scale(double pressed)
{
    return 1 - 0.03 * pressed;
}

double ButtonStyle::pressDuration() const
{
    return kind == Kind::zelvo ? 0.12 : 0;
}
