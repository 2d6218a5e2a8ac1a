#pragma once

#include <unistd.h>

// Owns one file descriptor and closes it when it goes away.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1)
        : fd(fd)
    { }
    ~UniqueFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    [[nodiscard]] int get() const { return fd; }
    [[nodiscard]] bool valid() const { return fd >= 0; }

private:
    int fd;
};
