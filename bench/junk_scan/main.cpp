// The junk scan against `du -s` over the same folders, in the same run, on a synthetic home
// of 100,000 files spread over the rules' locations. Prints each round and the median ratio.
//
//   bench_junk_scan [rounds]     (default 7)
#include "bench/support/Goal.h"
#include "core/Sweeper.h"
#include "platform/PathCodec.h"
#include "platform/Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int fileCount = 100000;

// The locations the synthetic junk lives in, with how many files each gets (in 1000s).
struct Spread {
    const char* location;
    int thousands;
};
constexpr Spread spread[] = {
    { "Library/Caches", 30 },
    { "Library/Logs", 6 },
    { "Library/Saved Application State", 4 },
    { "Library/Developer/Xcode/DerivedData", 20 },
    { ".npm/_cacache", 10 },
    { ".gradle/caches", 8 },
    { "Library/Application Support/Spotify/PersistentCache", 6 },
    { ".cache", 10 },
    { ".Trash", 6 },
};

void writeFile(const QByteArray& path, int length)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        qFatal("cannot write %s", path.constData());
    const QByteArray data(length, 'x');
    if (::write(fd, data.constData(), size_t(length)) != length)
        qFatal("short write");
    ::close(fd);
}

// Each location holds items (children) of folders two levels deep, 40 files per folder,
// with sizes from 1 byte to 12 kB.
QStringList buildHome(const QString& home)
{
    QStringList locations;
    unsigned seed = 12345;
    int written = 0;
    for (const Spread& s : spread) {
        const QString location = home + u'/' + QLatin1String(s.location);
        locations << location;
        const int files = s.thousands * 1000;
        for (int i = 0; i < files; ++i) {
            const QString folder = location + QStringLiteral("/item%1/sub%2").arg(i / 400).arg((i / 40) % 10);
            if (i % 40 == 0)
                QDir().mkpath(folder);
            seed = seed * 1103515245u + 12345u;
            writeFile(Platform::encodePath(folder + QStringLiteral("/f%1").arg(i)), int(1 + (seed >> 8) % 12000));
            ++written;
        }
    }
    if (written != fileCount)
        qFatal("the spread gives %d files", written);
    return locations;
}

double timeScan()
{
    QElapsedTimer timer;
    timer.start();
    const QList<JunkGroup> groups = Sweeper::scanJunk();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (groups.isEmpty())
        qFatal("the scan found nothing");
    return elapsed;
}

double timeDu(const QStringList& locations)
{
    Platform::ProcessRequest request { QByteArrayLiteral("/usr/bin/du"), { QByteArrayLiteral("-s") }, false };
    for (const QString& location : locations)
        request.arguments << Platform::encodePath(location);
    QElapsedTimer timer;
    timer.start();
    const Platform::ProcessResult result = Platform::spawnProcess(request);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (result.exitStatus != 0)
        qFatal("du failed");
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir world(QDir::tempPath() + QStringLiteral("/halcyra-bench-XXXXXX"));
    if (!world.isValid())
        qFatal("no temporary folder");
    const QString home = world.path() + QStringLiteral("/home");
    // Never the real home: everything below happens in the synthetic one.
    qputenv("HOME", QFile::encodeName(home));
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    std::printf("building a home of %d files…\n", fileCount);
    const QStringList locations = buildHome(home);
    timeScan(); // warm the caches for both
    timeDu(locations);

    std::vector<double> ratios;
    for (int round = 1; round <= rounds; ++round) {
        const double scan = timeScan();
        const double du = timeDu(locations);
        ratios.push_back(scan / du);
        std::printf("round %d: scan %.1f ms, du -s %.1f ms, ratio %.3f\n", round, scan, du, scan / du);
    }
    Bench::goal("goal junk scan against du -s", Bench::median(ratios), "<=", 1.3, "x", 3);
    return 0;
}
