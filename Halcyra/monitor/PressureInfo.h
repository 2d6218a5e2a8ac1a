#pragma once

#include <QColor>
#include <QString>

// The memory-pressure level as the monitor page and the menu-bar panel show it: a word in
// the interface language and its colour. Pure; any thread.
struct PressureInfo {
    QString label;
    QColor color;
};

// The kernel's level (1 normal, 2 warning, 4 critical) or any other number by its size:
// 4 and above critical, 2 and 3 attention, 1 and below normal.
[[nodiscard]] PressureInfo pressureInfo(qint64 level);
