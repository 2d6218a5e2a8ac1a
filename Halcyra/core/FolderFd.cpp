#include "core/FolderFd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace FolderFd {
namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::atomic<int> g_kept { 0 };
std::atomic<int> g_cap { 0 };

// How many descriptors the process has open now; nothing when it cannot be told.
std::optional<int> openNow()
{
    for (const char* listing : { "/proc/self/fd", "/dev/fd" }) {
        DIR* dir = ::opendir(listing);
        if (!dir)
            continue;
        int count = 0;
        while (const dirent* entry = ::readdir(dir))
            count += entry->d_name[0] != '.';
        ::closedir(dir);
        return count - 1; // the listing's own
    }
    return std::nullopt;
}

// Half of what is still free, so that walks never take what the rest of the app needs and
// a walk can always open the folder it reads; more than a few hundred folders kept open
// gains nothing.
int capFromLimit()
{
    struct rlimit limit { };
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    const rlim_t soft = limit.rlim_cur == RLIM_INFINITY ? 1024 : limit.rlim_cur;
    const auto open = openNow();
    const qint64 free = open ? qint64(soft) - *open : qint64(soft) / 2;
    return int(std::clamp<qint64>(g_kept.load() + free / 2, 0, 256));
}

bool outOfDescriptors(int error)
{
    return error == EMFILE || error == ENFILE;
}

// Waits a moment for walks to close descriptors; threads wait for different times, so that
// those waiting together do not all try again at once.
void waitForDescriptors(int attempt)
{
    if (attempt == 0) // keep fewer folders open from now on
        g_cap.store(g_kept.load() / 2);
    const auto jitter = std::hash<std::thread::id>()(std::this_thread::get_id()) % 500;
    std::this_thread::sleep_for(std::chrono::microseconds(500 + jitter));
}

constexpr int attempts = 4000; // 2 to 4 s

// One try at the whole way down; -1 with errno set when a step fails.
int openOnce(int anchor, const QList<QByteArray>& names)
{
    errno = EINVAL;
    int current = -1;
    for (const QByteArray& name : names) {
        const int next = ::openat(current < 0 ? anchor : current, name.constData(), folderFlags);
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

} // namespace

int openChild(int parent, const QByteArray& name)
{
    const int fd = ::openat(parent, name.constData(), folderFlags);
    return fd >= 0 || !outOfDescriptors(errno) ? fd : openBelow(parent, { name });
}

int openBelow(int anchor, const QList<QByteArray>& names)
{
    // Nothing is held while waiting: a thread holding a descriptor while it waits for
    // another could wait for ever on others doing the same.
    for (int attempt = 0;; ++attempt) {
        const int fd = openOnce(anchor, names);
        if (fd >= 0 || !outOfDescriptors(errno) || attempt == attempts)
            return fd;
        waitForDescriptors(attempt);
    }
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
