#include "screens/CrashHandler.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <execinfo.h>
#include <unistd.h>

namespace CrashHandler {
namespace {

constexpr std::array<int, 6> crashSignals { SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGABRT, SIGFPE };

// The handler's own stack: a stack overflow leaves no room on the crashing one.
alignas(16) char alternateStack[64 * 1024];

// Only write(2) and the frame writer run inside the handler: they neither allocate nor lock.
void writeRaw(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        size -= std::size_t(written);
    }
}

extern "C" void onCrash(int signal)
{
    char line[32];
    writeRaw(line, crashLine(signal, line));
    void* frames[maxFrames] = {};
    const int count = ::backtrace(frames, maxFrames);
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
    struct sigaction fallback { };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // Blocked until the handler returns; then the default action ends the process.
    ::raise(signal);
}

} // namespace

std::size_t crashLine(int signal, char (&buffer)[32])
{
    static constexpr char head[] = "\n!! signal ";
    std::size_t n = 0;
    for (const char c : head) {
        if (c != '\0')
            buffer[n++] = c;
    }
    char digits[12];
    std::size_t count = 0;
    unsigned value = signal < 0 ? 0U - unsigned(signal) : unsigned(signal);
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < sizeof digits);
    if (signal < 0)
        buffer[n++] = '-';
    while (count > 0)
        buffer[n++] = digits[--count];
    buffer[n++] = '\n';
    return n;
}

void install()
{
    // The first backtrace() loads the unwinder, which allocates; inside a handler that could
    // deadlock on a heap lock held by the crashing code, so it is loaded now.
    void* warmUp[1];
    (void)::backtrace(warmUp, 1);

    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action { };
    action.sa_handler = onCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    for (const int signal : crashSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace CrashHandler
