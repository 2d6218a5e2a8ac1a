/*
 * Uses a self-pipe: the signal handler writes the signal number as one byte to the pipe, and a
 * socket notifier on the read end calls drain from the event loop, which emits received for each
 * byte.
 */
#include "fanhelper/SignalWatcher.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// File-scope because onSignal receives nothing but the signal number.
int pipeEnds[2] = { -1, -1 };

extern "C" void onSignal(int number)
{
    // errno is saved and restored because the write may change it under the interrupted code; on a
    // full non-blocking pipe the byte is dropped.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace

SignalWatcher::SignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent)
{
    if (::pipe(pipeEnds) != 0)
        qFatal("cannot create the signal pipe");
    for (const int end : pipeEnds) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, O_NONBLOCK);
    }
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::drain);
    for (const int number : signalNumbers) {
        struct sigaction action { };
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(number, &action, nullptr);
    }
}

SignalWatcher::~SignalWatcher()
{
    delete m_notifier;
    const int ends[2] = { pipeEnds[0], pipeEnds[1] };
    pipeEnds[0] = pipeEnds[1] = -1;
    ::close(ends[0]);
    ::close(ends[1]);
}

void SignalWatcher::drain()
{
    unsigned char byte;
    // Reads until the non-blocking pipe is empty, so signals arriving before one wake-up each
    // still emit.
    while (::read(pipeEnds[0], &byte, 1) == 1)
        emit received(byte);
}
