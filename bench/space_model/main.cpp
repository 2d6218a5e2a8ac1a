// Times the disk-space model opening a folder of 20 children that hold 300,000 entries in
// all, one child 80 % of them, until its loading ends; against `gdu -n -p` (which walks in
// parallel) and `du -s` on the same folder, and FS::size of the big child against `du -s`
// of it. Warm, alternating, median of the per-round ratios. Then "/" of this machine, opened
// until loaded, against `du -sx` over the same children of "/" that are not virtual,
// network or FUSE mounts, warm, once each. Build in Release for figures that mean
// something; gdu comes from Debian's package of that name.
#include "bench/support/Goal.h"
#include "core/FS.h"
#include "core/SpaceModel.h"
#include "platform/MountPoints.h"
#include "platform/PathCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 totalEntries = 300'000;
constexpr int childCount = 20;

// `entries` entries below `root`: folders of 100 folders of up to 99 small files.
void fill(const QString& root, qint64 entries)
{
    qint64 made = 0;
    for (int a = 0; made < entries; ++a) {
        const QString top = root + QStringLiteral("/d%1").arg(a);
        QDir().mkpath(top);
        ++made;
        for (int b = 0; b < 100 && made < entries; ++b) {
            const QString folder = top + QStringLiteral("/e%1").arg(b);
            QDir().mkpath(folder);
            ++made;
            for (int f = 0; f < 99 && made < entries; ++f, ++made) {
                const QByteArray file = QFile::encodeName(folder + QStringLiteral("/f%1").arg(f));
                const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (fd < 0)
                    continue;
                const QByteArray data(100 + (f % 10) * 700, 'x');
                if (::write(fd, data.constData(), size_t(data.size())) < 0)
                    std::perror("write");
                ::close(fd);
            }
        }
    }
}

void build(const QString& root)
{
    const qint64 big = totalEntries * 8 / 10;
    fill(root + QStringLiteral("/child00"), big - 1);
    const qint64 each = (totalEntries - big) / (childCount - 1);
    for (int i = 1; i < childCount; ++i)
        fill(root + QStringLiteral("/child%1").arg(i, 2, 10, QLatin1Char('0')), each - 1);
}

double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double runTool(const QString& program, const QStringList& arguments)
{
    return millisecondsOf([&] {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, arguments);
        process.waitForFinished(-1);
    });
}

double openModel(const QString& folder)
{
    SpaceModel model;
    QEventLoop loop;
    QObject::connect(&model, &SpaceModel::loadingChanged, &loop, [&] {
        if (!model.loading())
            loop.quit();
    });
    return millisecondsOf([&] {
        model.open(folder);
        if (model.loading())
            loop.exec();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString gdu = QStandardPaths::findExecutable(QStringLiteral("gdu"));
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString root = dir.path() + QStringLiteral("/tree");
    const QString bigChild = root + QStringLiteral("/child00");
    std::printf("building a tree of %lld entries…\n", static_cast<long long>(totalEntries));
    std::fflush(stdout);
    build(root);

    const QStringList gduArgs { QStringLiteral("-n"), QStringLiteral("-p"), root };
    // Warm every cache for every contender.
    openModel(root);
    runTool(QStringLiteral("du"), { QStringLiteral("-s"), root });
    if (!gdu.isEmpty())
        runTool(gdu, gduArgs);

    const int rounds = 7;
    std::vector<double> model, du, gduTimes, size, duBig, modelVsGdu, modelVsDu, sizeVsDu;
    for (int i = 0; i < rounds; ++i) {
        const double m = openModel(root);
        const double d = runTool(QStringLiteral("du"), { QStringLiteral("-s"), root });
        const double g = gdu.isEmpty() ? 0 : runTool(gdu, gduArgs);
        const double s = millisecondsOf([&] { (void)FS::size(bigChild); });
        const double db = runTool(QStringLiteral("du"), { QStringLiteral("-s"), bigChild });
        model.push_back(m);
        du.push_back(d);
        gduTimes.push_back(g);
        size.push_back(s);
        duBig.push_back(db);
        modelVsDu.push_back(m / d);
        if (g > 0)
            modelVsGdu.push_back(m / g);
        sizeVsDu.push_back(s / db);
    }
    std::printf("medians over %d rounds: model %.1f ms, du -s %.1f ms, gdu -n -p %.1f ms; "
                "FS::size of the big child %.1f ms, du -s of it %.1f ms\n",
        rounds, Bench::median(model), Bench::median(du), gdu.isEmpty() ? 0.0 : Bench::median(gduTimes),
        Bench::median(size), Bench::median(duBig));
    std::printf("model against du -s: %.2f\n", Bench::median(modelVsDu));
    if (gdu.isEmpty())
        std::printf("goal SpaceModel open until loaded vs gdu -n -p: gdu not installed (goal <= 0.5) missed\n");
    else
        Bench::goal("goal SpaceModel open until loaded vs gdu -n -p", Bench::median(modelVsGdu), "<=", 0.5, "", 2);
    Bench::goal("goal FS::size of the big child vs du -s", Bench::median(sizeVsDu), "<=", 0.5, "", 2);

    // The whole disk, as "Disco inteiro" opens it.
    // The children the model walks: not the tops of virtual, network or FUSE file systems.
    const auto mounts = Platform::MountPoints::current();
    QStringList kept { QStringLiteral("-sx") };
    for (const FS::Child& child : FS::children(QStringLiteral("/"), true)) {
        if (child.isDir && !mounts->isUnwalkable(Platform::encodePath(child.path)))
            kept << child.path;
    }
    std::printf("\"/\": du -sx over %lld of its children…\n", static_cast<long long>(kept.size() - 1));
    std::fflush(stdout);
    openModel(QStringLiteral("/")); // warm, both
    runTool(QStringLiteral("du"), kept);
    const double rootModel = openModel(QStringLiteral("/"));
    const double rootDu = runTool(QStringLiteral("du"), kept);
    std::printf("\"/\": model %.1f ms, du -sx %.1f ms\n", rootModel, rootDu);
    Bench::goal("goal SpaceModel open of / until loaded vs du -sx", rootModel / rootDu, "<=", 0.5, "", 2);
    return 0;
}
