#pragma once

#include "design/theme/DS.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

// The platform's system symbols, drawn with the open icon set in resources/icons. One table
// (resources/icons/symbols.tsv) maps each symbol name to its icon; the icons are tinted
// when drawn.
namespace Symbols {

// A symbol name written in the sources. Write every literal name through this, so the icon
// test finds and checks it.
[[nodiscard]] inline QString name(const char* symbol)
{
    return QString::fromLatin1(symbol);
}

struct Entry {
    QString icon; // the icon's file name, without weight suffix or extension
    bool filled = false; // drawn from the filled weight only
    bool mirrors = false; // turns round in right-to-left layouts (forward, backward)
};

// The table row of a symbol; nothing for a name the table does not hold.
[[nodiscard]] std::optional<Entry> lookup(const QString& symbol);

// Every symbol name of the table, in table order.
[[nodiscard]] QStringList names();

// The icon file drawn for a symbol at a weight: the bold cut from semibold up, the regular
// one below; filled symbols have one cut. Empty for an unknown symbol.
[[nodiscard]] QString resourcePath(const QString& symbol, DS::Weight weight);

// The side of the square an icon is drawn in for a symbol set at `size` points: the icons
// leave a margin inside their square that the system's glyphs do not.
[[nodiscard]] double box(double size);

// The icon tinted `color`, `box(size)` points square at `scale` device pixels per point;
// a null image for an unknown symbol or an empty size. Cached.
[[nodiscard]] QImage image(
    const QString& symbol, double size, DS::Weight weight, const QColor& color, double scale, bool rightToLeft = false);

// Draws the symbol centred on `center`; false when there is nothing to draw.
bool paint(QPainter& painter, const QPointF& center, const QString& symbol, double size, DS::Weight weight,
    const QColor& color, bool rightToLeft = false);

} // namespace Symbols
