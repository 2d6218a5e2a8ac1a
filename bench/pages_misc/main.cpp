// Pages and windows measured nowhere else, offscreen, in a Release build, each the median of
// 50 runs against a reference taken in the same run: the startup items page with 500 items
// built anew to its first frame. Each measure lives in a file of its own (PagesMisc.h) and is
// called here in turn.

#include "bench/pages_misc/PagesMisc.h"
#include "bench/support/BenchApp.h"

int main(int argc, char** argv)
{
    const BenchApp application(argc, argv);
    StartupBench::run();
    return 0;
}
