// Times the collector on this machine's real /proc and /sys. One core snapshot, in CPU time
// of the calling thread (median over 1,000), beside the floor: the eight /proc files it reads
// and the interface list, read with plain system calls and nothing made of them. Goals: at
// most 0.5 ms a snapshot and at most 4 times the floor. Then the process list, in wall time
// (median over 50), beside ps listing the same processes in the same run. Goal: at most
// 0.2 times ps's time. Last, the SMC part of a snapshot on a machine's own controller
// (SysfsPoll.h): at most 2 times plain reads of the same sysfs files.
#include "bench/collect/SysfsPoll.h"
#include "bench/support/Goal.h"
#include "telemetry/Collector.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int snapshots = 1000;
constexpr int listings = 50;

double threadCpuMs()
{
    timespec t {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

size_t readFile(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buffer[65536];
    size_t total = 0;
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        total += size_t(n);
    ::close(fd);
    return total;
}

// What a snapshot reads of the kernel, with nothing made of it.
size_t floorSnapshot()
{
    size_t bytes = 0;
    for (const char* path : { "/proc/stat", "/proc/loadavg", "/proc/meminfo", "/proc/vmstat", "/proc/pressure/memory",
             "/proc/net/dev", "/proc/net/route", "/proc/diskstats" })
        bytes += readFile(path);
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (const ifaddrs* entry = list; entry; entry = entry->ifa_next)
            ++bytes;
        ::freeifaddrs(list);
    }
    return bytes;
}

// Every process's stat and status files, read and nothing made of them.
size_t rawWalk()
{
    size_t bytes = 0;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return 0;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        const std::string folder = std::string("/proc/") + entry->d_name;
        bytes += readFile((folder + "/stat").c_str());
        bytes += readFile((folder + "/status").c_str());
    }
    ::closedir(proc);
    return bytes;
}

double wallMs(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Collector collector;
    (void)collector.core();

    std::vector<double> snaps, floors;
    size_t sink = 0;
    for (int i = 0; i < snapshots; ++i) {
        double start = threadCpuMs();
        const CoreSnap snap = collector.core();
        snaps.push_back(threadCpuMs() - start);
        sink += size_t(snap.cores.size());
        start = threadCpuMs();
        sink += floorSnapshot();
        floors.push_back(threadCpuMs() - start);
    }
    const double snap = Bench::median(snaps);
    const double floor = Bench::median(floors);

    (void)collector.processes();
    std::vector<double> ours, theirs, walks;
    qsizetype ourCount = 0, theirCount = 0;
    for (int i = 0; i < listings; ++i) {
        QElapsedTimer clock;
        clock.start();
        ourCount = collector.processes().size();
        ours.push_back(wallMs(clock));

        clock.restart();
        QProcess ps;
        ps.start(QStringLiteral("/bin/ps"), { QStringLiteral("-Aeo"), QStringLiteral("pid=,pcpu=,rss=,uid=,comm=") });
        ps.waitForFinished(10000);
        theirCount = ps.readAllStandardOutput().count('\n');
        theirs.push_back(wallMs(clock));

        clock.restart();
        sink += rawWalk();
        walks.push_back(wallMs(clock));
    }
    const double list = Bench::median(ours);
    const double reference = Bench::median(theirs);

    std::printf("snapshot %s ms, floor %s ms (median CPU time of %d; %zu)\n", Bench::fixed(snap, 3).constData(),
        Bench::fixed(floor, 3).constData(), snapshots, sink);
    std::printf("process list %s ms for %lld processes, ps %s ms for %lld, raw walk %s ms (median wall time of %d)\n",
        Bench::fixed(list, 3).constData(), qint64(ourCount), Bench::fixed(reference, 3).constData(), qint64(theirCount),
        Bench::fixed(Bench::median(walks), 3).constData(), listings);
    Bench::goal("goal CPU time of one core snapshot", snap, "<=", 0.5, " ms", 3);
    Bench::goal("goal core snapshot against plain reads of its sources", snap / floor, "<=", 4, "x", 3);
    Bench::goal("goal process list against ps", list / reference, "<=", 0.2, "x", 3);
    benchSysfsPolls();
    return 0;
}
