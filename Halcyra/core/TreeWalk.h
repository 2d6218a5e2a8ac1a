#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

// The allocated size of folder trees, measured on every core: each folder is one job of
// the shared WalkPool, read through a descriptor of its own, its sub-folders opened
// relative to it and never through a link. A thread that asks for a size helps with the
// work until its answer is ready. Every regular file at or below the item counts with its
// allocated blocks, hidden ones and package contents included; links are never followed,
// not even the item itself; an unreadable part is passed over. A walk stays on the item's own
// file system and mount: what is mounted below it is left out, decided from the table of mounts
// without touching the mount (platform/MountPoints.h); an item that is itself the top of a
// virtual, network or FUSE file system measures 0, untouched.
namespace TreeWalk {

// The size of one item; 0 when nothing is there. Blocks the calling thread (any thread
// but a pool thread) while it helps the pool. Ended early by `stop` (see Stop below), it
// gives what was found until then.
[[nodiscard]] qint64 size(const QString& path, std::shared_ptr<const std::atomic<bool>> stop = {});

// Called once for each item of sizeEach(), in the order they finish, on whichever thread
// finished it: a pool thread, or one helping while it waits in size() (several at once for
// different items); never within sizeEach() itself.
using Done = std::function<void(qsizetype index, qint64 bytes)>;

// Set by the caller to end a sizeEach() early: the folders not read by then, and the rest of
// those being read, are passed over, so every item still reports, with what was found of it
// until then.
using Stop = std::shared_ptr<const std::atomic<bool>>;

// Measures every item at once without blocking: the items share the pool, so a big one
// is spread over every core while small ones finish early; each item's walk stays on that
// item's own file system (the disk map measures a folder's children so, as "du -x" would each).
// One table of mounts serves them all. The items are handed to the walkers as they come free,
// so what waits in the pool is a few jobs whatever their number. `done` must not block.
// Returns the measuring, for a caller that may want to let go of it before its end.
class Sizing;
std::shared_ptr<Sizing> sizeEach(const QStringList& paths, Done done, Stop stop = {});

// A sizeEach() under way.
class Sizing {
public:
    virtual ~Sizing() = default;
    // Drops every item no walker has begun: they are never read and never report, and what
    // the measuring held for them (their paths, `done`) is let go at once, even while every
    // walker is busy elsewhere. An item being walked meanwhile no longer reports either, but
    // its walk goes on unless `stop` ends it too. A report under way on another thread is
    // waited for: once cancel() returns, `done` is never called again and no copy of it is
    // left. Any thread. From within `done` itself it cannot wait for its own report, nor for
    // another one that calls cancel() from within `done` as well: it returns once every other
    // report under way has either ended or come to such a call. No report begins after it, but
    // those others may still be running the rest of their `done`.
    virtual void cancel() = 0;
};

} // namespace TreeWalk
