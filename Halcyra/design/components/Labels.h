#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

namespace Labels {

// A plain text label in a font and colour, on a transparent background.
[[nodiscard]] QLabel* make(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

// Sets the colour a label paints its text in.
void setColor(QLabel* label, const QColor& color);

} // namespace Labels
