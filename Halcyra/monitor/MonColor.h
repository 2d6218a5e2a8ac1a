#pragma once

#include <QColor>

// The series colours of the monitor page and the menu-bar panel, one per kind of reading.
// A fixed palette: some readings share a value (download and disk read, graphics and
// temperatures), and `up` has the accent's value without being the accent. Any thread.
namespace MonColor {

[[nodiscard]] const QColor& cpu(); // processor load, performance cores
[[nodiscard]] const QColor& gpu(); // graphics load
[[nodiscard]] const QColor& mem(); // memory use, efficiency cores
[[nodiscard]] const QColor& down(); // download rate
[[nodiscard]] const QColor& up(); // upload rate
[[nodiscard]] const QColor& read(); // disk read rate
[[nodiscard]] const QColor& write(); // disk write rate
[[nodiscard]] const QColor& temp(); // temperatures

} // namespace MonColor
