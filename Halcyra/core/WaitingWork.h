#pragma once

#include "core/MainThread.h"

#include <QPointer>

#include <atomic>
#include <functional>
#include <utility>

// Work that may wait on a person or the network for as long as they take: an administrator
// prompt and what runs behind it, the speed test, a maintenance run, the panel's emptying, a
// startup item's disabling. It runs on threads of its own, never on Qt's global pool, which the
// readings share (telemetry, the samplers, the buses), nor on the walkers (WalkPool): each piece
// gets a thread of its own at once, however many are in flight, so that two open prompts and a
// speed test hold back neither a reading nor each other.
//
// Quitting ends it all (stop()): every command in flight ends, each piece returns at once, and
// what it hands back from then on is dropped. Nothing holds the app up while it quits.
namespace WaitingWork {

// Whether the app has begun to quit: pieces with many steps stop at the next one.
[[nodiscard]] bool stopping();

// The flag behind stopping(), for the file work a piece hands it to (FS::Stop): a tree being
// deleted or measured stops at its next entry. Lives as long as the process. Any thread.
[[nodiscard]] const std::atomic<bool>* stopFlag();

// Runs `work` on a thread of its own, at once; nothing once stop() has begun. GUI thread.
void start(std::function<void()> work);

// Hands a piece's outcome to the GUI thread as MainThread::post does; dropped there when the
// app has begun to quit meanwhile. Any thread.
template <typename T, typename Work> void post(QPointer<T> target, Work work)
{
    MainThread::post(std::move(target), [work = std::move(work)](T& object) mutable {
        if (!stopping())
            work(object);
    });
}

// Quitting: refuses new work, ends every command in flight and every later one
// (Platform::stopCommands), then waits for the running pieces, which return at once. Once
// per process, on the GUI thread, when the app is about to quit.
void stop();

// Waits until no piece runs, at most `ms` milliseconds (-1: no limit); whether none runs.
bool waitForDone(int ms = -1);

} // namespace WaitingWork
