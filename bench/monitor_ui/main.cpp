// The monitor page's cost on every telemetry snapshot, offscreen, in a Release build: the
// time graph alone (an hour of history, shown and hidden), and each tab with a snapshot
// applied and repainted, and the peak resident memory the processes tab added. Prints one goal
// line per goal. The choices it makes (tab, window, sort, units) go to a home of its own.
#include "bench/monitor_ui/Timing.h"
#include "bench/support/BenchApp.h"

#include <clocale>

int main(int argc, char** argv)
{
    const BenchApp application(argc, argv);
    // Qt takes the environment's locale; the figures keep their point whatever it is.
    std::setlocale(LC_NUMERIC, "C");
    GraphBench::run();
    TabBench::run();
    return 0;
}
