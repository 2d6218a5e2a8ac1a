// Starts the way the app starts (log, then crash handler) and then does what its argument
// says: nothing, crash in one of several ways, or report the descriptors that the next
// files get. Built without sanitizers, which would catch the crashes first.
#include "screens/CrashHandler.h"
#include "screens/RuntimeLog.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile int depthLimit = INT_MAX;

int recurse(int depth)
{
    volatile char frame[4096];
    frame[0] = char(depth);
    if (depth == depthLimit)
        return 0;
    return recurse(depth + 1) + frame[0];
}

} // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    const auto is = [mode](const char* name) { return std::strcmp(mode, name) == 0; };
    if (is("closed-stderr"))
        ::close(STDERR_FILENO);

    RuntimeLog::start();
    CrashHandler::install();

    if (is("abort"))
        std::abort();
    if (is("null")) {
        volatile int* volatile target = nullptr;
        *target = 1;
    }
    if (is("overflow"))
        return recurse(0);
    if (is("double-free")) {
        char* volatile block = static_cast<char*>(std::malloc(32));
        std::free(block);
        std::free(block);
    }
    if (is("files") || is("closed-stderr")) {
        // What a settings file or a fan request would get next.
        const int first = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int second = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        std::printf("files %d %d stderr-open %d\n", first, second, ::fcntl(STDERR_FILENO, F_GETFD) != -1);
        std::fputs("said after start\n", stderr);
    }
    return 0;
}
