#pragma once

#include <QString>

// Counts the fan requests the app writes: each is a new file moved into place under the
// request's name, so each shows as one move into the folder. Linux's inotify; the folder is
// made (0700, this user's) when missing, as the app would make it.
class RequestWatch {
public:
    explicit RequestWatch(const QString& folder);
    ~RequestWatch();
    RequestWatch(const RequestWatch&) = delete;
    RequestWatch& operator=(const RequestWatch&) = delete;

    [[nodiscard]] bool valid() const { return m_fd >= 0; }
    // The requests written since the last call.
    [[nodiscard]] int take();

private:
    int m_fd = -1;
};
