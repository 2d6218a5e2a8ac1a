// The monitor page's cost on every telemetry snapshot, offscreen, in a Release build: the
// time graph alone (an hour of history, shown and hidden), and each tab with a snapshot
// applied and repainted. Prints one goal line per goal.
#include "bench/monitor_ui/Timing.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Qt takes the environment's locale; the figures keep their point whatever it is.
    std::setlocale(LC_NUMERIC, "C");
    GraphBench::run();
    TabBench::run();
    return 0;
}
