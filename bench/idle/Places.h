#pragma once

#include <QList>
#include <QPoint>
#include <QSize>

// Where the benchmark clicks in the main window, and what it expects of each page: the same
// window laid out in this process (offscreen) at the size the program's window is given.
struct Places {
    QList<QPoint> rows; // the sidebar rows' centres, in the order of the sections
    QList<QPoint> tabs; // the monitor's tab buttons' centres, in the order of the tabs
    QList<bool> animated; // per section: whether its page holds a visual that animates

    [[nodiscard]] static Places of(QSize window);
};
