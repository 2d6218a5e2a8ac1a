// Times FS::size over one tree of 200,000 entries against `du -s` on the same tree, warm and
// alternating, and ends with the median ratio as a goal line (goal: at most 0.5, the walk
// spread over every core).
#include "bench/support/Goal.h"
#include "core/FS.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// 200,000 entries: folders in two levels, each lower one holding 9 small files.
qint64 buildTree(const QString& root)
{
    constexpr qint64 target = 200'000;
    qint64 entries = 0;
    for (int a = 0; entries < target; ++a) {
        const QString top = root + QStringLiteral("/d%1").arg(a);
        QDir().mkpath(top);
        ++entries;
        for (int b = 0; b < 99 && entries < target; ++b) {
            const QString folder = top + QStringLiteral("/e%1").arg(b);
            QDir().mkpath(folder);
            ++entries;
            for (int f = 0; f < 9 && entries < target; ++f) {
                const QByteArray file = QFile::encodeName(folder + QStringLiteral("/f%1").arg(f));
                const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd >= 0) {
                    const QByteArray data(100 + f * 700, 'x');
                    if (::write(fd, data.constData(), size_t(data.size())) < 0)
                        std::perror("write");
                    ::close(fd);
                }
                ++entries;
            }
        }
    }
    return entries;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString root = dir.path() + QStringLiteral("/tree");
    std::printf("building tree…\n");
    const qint64 entries = buildTree(root);

    const int rounds = 9;
    std::vector<double> ours, du, ratios;
    qint64 size = 0;
    FS::size(root); // warm the caches for both
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        size = FS::size(root);
        const double a = double(t.nsecsElapsed()) / 1e6;

        t.restart();
        QProcess process;
        process.start(QStringLiteral("du"), { QStringLiteral("-s"), root });
        process.waitForFinished(-1);
        const double b = double(t.nsecsElapsed()) / 1e6;
        ours.push_back(a);
        du.push_back(b);
        ratios.push_back(a / b);
    }
    std::printf("entries: %lld, FS::size: %lld bytes\n", static_cast<long long>(entries), static_cast<long long>(size));
    std::printf("median FS::size %s ms, du -s %s ms\n", Bench::fixed(Bench::median(ours), 1).constData(),
        Bench::fixed(Bench::median(du), 1).constData());
    Bench::goal("goal FS::size of one tree vs du -s", Bench::median(ratios), "<=", 0.5, "", 2);
    return 0;
}
