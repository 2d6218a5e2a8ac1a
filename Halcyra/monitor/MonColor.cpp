/*
 * Hands out the monitor's fixed series colours: each accessor builds its colour from a hex value
 * once, on first call, in a function-local static, and returns a reference that stays valid for
 * the rest of the program.
 */
#include "monitor/MonColor.h"

#include "design/theme/Color.h"

namespace MonColor {

const QColor& cpu()
{
    static const QColor c = Color::hex(0xC56CF0);
    return c;
}

const QColor& gpu()
{
    static const QColor c = Color::hex(0xF0A35C);
    return c;
}

const QColor& mem()
{
    static const QColor c = Color::hex(0x3BA7E0);
    return c;
}

const QColor& down()
{
    static const QColor c = Color::hex(0x4FD1A5);
    return c;
}

const QColor& up()
{
    static const QColor c = Color::hex(0x9498F2);
    return c;
}

const QColor& read()
{
    static const QColor c = Color::hex(0x4FD1A5);
    return c;
}

const QColor& write()
{
    static const QColor c = Color::hex(0xF07C7C);
    return c;
}

const QColor& temp()
{
    static const QColor c = Color::hex(0xF0A35C);
    return c;
}

} // namespace MonColor
