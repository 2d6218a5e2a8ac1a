// Times one SystemMonitor poll on this machine's real /proc and /sys, in CPU time of the
// polling thread (median over 1,000 polls), beside the floor: reading the same files and
// asking the same volumes with plain system calls. Goals: at most 0.5 ms a poll, and at most
// 4 times the floor.
#include "bench/support/Goal.h"
#include "telemetry/SystemMonitor.h"

#include <QCoreApplication>

#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int rounds = 1000;

double threadCpuMs()
{
    timespec t {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The whole file with read() into a stack buffer; its size.
size_t readFile(const char* path, std::vector<char>& keep)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buffer[65536];
    size_t total = 0;
    ssize_t n;
    keep.clear();
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        keep.insert(keep.end(), buffer, buffer + n);
        total += size_t(n);
    }
    ::close(fd);
    return total;
}

// What one poll needs of the system, with nothing made of it: disk and memory totals, the
// processor and network counters, the power sources, and every mount with its space.
size_t floorPoll()
{
    std::vector<char> text;
    size_t bytes = 0;
    struct statvfs s { };
    bytes += size_t(::statvfs("/", &s) == 0);
    bytes += size_t(::sysconf(_SC_PHYS_PAGES) > 0);
    for (const char* path : { "/proc/meminfo", "/proc/stat", "/proc/net/dev" })
        bytes += readFile(path, text);
    if (DIR* supplies = ::opendir("/sys/class/power_supply")) {
        while (const dirent* entry = ::readdir(supplies)) {
            if (entry->d_name[0] == '.')
                continue;
            const std::string uevent = std::string("/sys/class/power_supply/") + entry->d_name + "/uevent";
            bytes += readFile(uevent.c_str(), text);
        }
        ::closedir(supplies);
    }
    bytes += readFile("/proc/self/mountinfo", text);
    // The mount point is the fifth field of each line.
    std::string mounts(text.begin(), text.end());
    size_t start = 0;
    while (start < mounts.size()) {
        const size_t end = mounts.find('\n', start);
        const std::string line = mounts.substr(start, end - start);
        size_t field = 0, at = 0;
        for (; field < 4 && at != std::string::npos; ++field)
            at = line.find(' ', at + 1);
        if (at != std::string::npos) {
            const std::string point = line.substr(at + 1, line.find(' ', at + 1) - at - 1);
            bytes += size_t(::statvfs(point.c_str(), &s) == 0);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SystemMonitor monitor;
    monitor.refresh(); // the first poll also starts the Trash measurement
    QCoreApplication::processEvents();

    std::vector<double> polls, floors;
    size_t sink = 0;
    for (int i = 0; i < rounds; ++i) {
        double start = threadCpuMs();
        monitor.refresh();
        polls.push_back(threadCpuMs() - start);
        start = threadCpuMs();
        sink += floorPoll();
        floors.push_back(threadCpuMs() - start);
        QCoreApplication::processEvents();
    }
    const double poll = Bench::median(polls);
    const double floor = Bench::median(floors);
    std::printf("poll %.3f ms, floor %.3f ms (median CPU time of %d; %zu reads)\n", poll, floor, rounds, sink);
    Bench::goal("goal CPU time of one poll", poll, "<=", 0.5, " ms", 3);
    Bench::goal("goal poll against plain reads of the same files", poll / floor, "<=", 4, "x", 3);
    return 0;
}
