#include "core/FolderFd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace FolderFd {
namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::atomic<int> g_kept { 0 };
std::atomic<int> g_cap { 0 };

// A quarter of the limit, so walks never take what the rest of the app needs; more than
// a few hundred folders kept open gains nothing.
int capFromLimit()
{
    struct rlimit limit { };
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    const rlim_t soft = limit.rlim_cur == RLIM_INFINITY ? 1024 : limit.rlim_cur;
    return int(std::min<rlim_t>(soft / 4, 256));
}

bool outOfDescriptors(int error)
{
    return error == EMFILE || error == ENFILE;
}

} // namespace

int openChild(int parent, const QByteArray& name)
{
    for (int attempt = 0;; ++attempt) {
        const int fd = ::openat(parent, name.constData(), folderFlags);
        if (fd >= 0 || !outOfDescriptors(errno) || attempt == 2000)
            return fd;
        if (attempt == 0) // keep fewer folders open from now on
            g_cap.store(g_kept.load() / 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int openBelow(int anchor, const QList<QByteArray>& names)
{
    errno = EINVAL;
    int current = -1;
    for (const QByteArray& name : names) {
        const int next = openChild(current < 0 ? anchor : current, name);
        const int error = errno;
        if (current >= 0)
            ::close(current);
        if (next < 0) {
            errno = error;
            return -1;
        }
        current = next;
    }
    return current;
}

void refreshBudget()
{
    g_cap.store(capFromLimit());
}

bool reserve()
{
    if (g_kept.fetch_add(1) < g_cap.load())
        return true;
    g_kept.fetch_sub(1);
    return false;
}

void release()
{
    g_kept.fetch_sub(1);
}

} // namespace FolderFd
