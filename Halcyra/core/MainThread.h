#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <utility>

// Handing results of background work to the GUI thread.
namespace MainThread {

// Runs `work(*target)` on the GUI thread, after everything queued there before it from
// the same thread, and only while `target` still exists: a result never reaches an object
// that went away meanwhile. Any thread.
template <typename T, typename Work> void post(QPointer<T> target, Work work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [target = std::move(target), work = std::move(work)]() mutable {
            if (target)
                work(*target);
        },
        Qt::QueuedConnection);
}

} // namespace MainThread
