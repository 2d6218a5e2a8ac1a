/*
 * Watches one folder with inotify for files moved into it and counts those bearing the fan request
 * file's name. The constructor makes the folder and the watch, take() drains the queued events
 * without blocking, and the destructor closes the descriptor.
 */
#include "tests/monitor/RequestWatch.h"

#include "telemetry/FanRequestFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

RequestWatch::RequestWatch(const QString& folder)
{
    QDir().mkpath(QFileInfo(folder).path());
    const QByteArray path = QFile::encodeName(folder);
    ::mkdir(path.constData(), 0700);
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // When the watch cannot be added, the descriptor is closed and set to -1, so valid() reports
    // false.
    if (m_fd >= 0 && ::inotify_add_watch(m_fd, path.constData(), IN_MOVED_TO) < 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

RequestWatch::~RequestWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int RequestWatch::take()
{
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        // The descriptor is non-blocking, so once the queue is empty read fails and the count so
        // far is returned.
        if (n <= 0)
            return count;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && QFile::decodeName(event->name) == FanRequestFile::name)
                ++count;
            // Each record is the fixed header followed by len bytes of padded name.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}
