#include "core/WaitingWork.h"

#include "platform/Process.h"

#include <QThreadPool>

#include <atomic>
#include <limits>

namespace WaitingWork {
namespace {

std::atomic<bool> stopped { false };

// A pool without a limit: it keeps its threads a while for the next piece, and a piece never
// waits for another to end.
class Threads : public QThreadPool {
public:
    Threads() { setMaxThreadCount(std::numeric_limits<int>::max()); }
};

Threads& threads()
{
    static Threads pool;
    return pool;
}

} // namespace

bool stopping()
{
    return stopped.load();
}

const std::atomic<bool>* stopFlag()
{
    return &stopped;
}

void start(std::function<void()> work)
{
    if (stopped.load())
        return;
    threads().start(std::move(work));
}

void stop()
{
    stopped.store(true);
    Platform::stopCommands();
    threads().waitForDone();
}

bool waitForDone(int ms)
{
    return threads().waitForDone(ms);
}

} // namespace WaitingWork
