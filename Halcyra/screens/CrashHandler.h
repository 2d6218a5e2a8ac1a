#pragma once

#include <cstddef>

// Leaves a trace of a crash in the app's log: on SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGABRT
// or SIGFPE the handler writes "\n!! signal N\n" and the symbolised frames of the crashing
// stack to standard error, then lets the signal end the process as it would have without
// it. main() installs it once, right after the log, before the application object exists.
namespace CrashHandler {

// Installs the handler for the six signals. The handler runs on an alternate stack of the
// main thread, so a stack overflow there is reported too.
void install();

// The crash line for `signal` written into `buffer` (not terminated); returns its length.
// Safe inside a signal handler.
std::size_t crashLine(int signal, char (&buffer)[32]);

// At most this many frames are written.
inline constexpr int maxFrames = 128;

} // namespace CrashHandler
