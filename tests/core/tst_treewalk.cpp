#include "tests/core/HeldPool.h"
#include "tests/support/Mounts.h"
#include "tests/support/TestEnv.h"

#include "core/FS.h"
#include "core/TreeWalk.h"
#include "core/WalkPool.h"
#include "platform/PathCodec.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <ftw.h>
#include <latch>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

qint64 g_sum = 0;

// The allocated size of every regular file at or below `root`, counted by the C library's
// own walk: a count that shares nothing with the code under test.
qint64 reference(const QString& root)
{
    g_sum = 0;
    ::nftw(
        Platform::encodePath(root).constData(),
        [](const char*, const struct stat* st, int type, FTW*) {
            if (type == FTW_F && S_ISREG(st->st_mode))
                g_sum += qint64(st->st_blocks) * 512;
            return 0;
        },
        16, FTW_PHYS);
    return g_sum;
}

int openDescriptors()
{
    int count = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr)
        count += entry->d_name[0] != '.';
    if (dir)
        ::closedir(dir);
    return count - 1; // the listing's own
}

void file(const QString& path, int bytes)
{
    TestEnv::writeFile(path, QByteArray(bytes, 'x'));
}

// `levels` folders, each inside the one before, each holding one file.
QString chain(const QString& root, int levels)
{
    QString path = root;
    for (int level = 0; level < levels; ++level) {
        path += QStringLiteral("/l");
        QDir().mkpath(path);
        file(path + QStringLiteral("/f"), 1 + level * 37);
    }
    return root;
}

// `depth` levels of `fanOut` folders, each holding a few files.
void bush(const QString& root, int depth, int fanOut)
{
    QDir().mkpath(root);
    for (int f = 0; f < 3; ++f)
        file(root + QStringLiteral("/f%1").arg(f), 700 * f + depth * 300 + 1);
    if (depth == 0)
        return;
    for (int i = 0; i < fanOut; ++i)
        bush(root + QStringLiteral("/d%1").arg(i), depth - 1, fanOut);
}

} // namespace

class TreeWalkTest : public QObject {
    Q_OBJECT

    QString scratch;

    // `count` folders in the scratch folder, each holding one small file.
    QStringList smallFolders(int count) const
    {
        QStringList items;
        for (int i = 0; i < count; ++i) {
            const QString item = scratch + QStringLiteral("/item%1").arg(i);
            file(item + QStringLiteral("/a"), 100);
            items.append(item);
        }
        return items;
    }

private slots:
    void init() { scratch = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/scratch")); }

    void sizesMatchAnIndependentCount_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("one wide folder") << "wide";
        QTest::newRow("a bushy tree") << "bush";
        QTest::newRow("a deep chain") << "chain";
        QTest::newRow("hidden items, packages, links and a pipe") << "odd";
    }
    void sizesMatchAnIndependentCount()
    {
        QFETCH(QString, shape);
        const QString root = scratch + QStringLiteral("/tree");
        if (shape == QLatin1String("wide")) {
            for (int i = 0; i < 3000; ++i)
                file(root + QStringLiteral("/f%1").arg(i), i % 9000);
        } else if (shape == QLatin1String("bush")) {
            bush(root, 5, 4);
        } else if (shape == QLatin1String("chain")) {
            chain(root, 300);
        } else {
            file(root + QStringLiteral("/.hidden/inside"), 5000);
            file(root + QStringLiteral("/Photos.photoslibrary/database/main.db"), 9000);
            file(root + QStringLiteral("/Tool.app/Contents/MacOS/tool"), 20000);
            file(scratch + QStringLiteral("/outside/big"), 100000);
            QVERIFY(QFile::link(scratch + QStringLiteral("/outside"), root + QStringLiteral("/link-to-folder")));
            QVERIFY(QFile::link(scratch + QStringLiteral("/outside/big"), root + QStringLiteral("/link-to-file")));
            QCOMPARE(::mkfifo(Platform::encodePath(root + QStringLiteral("/pipe")).constData(), 0600), 0);
        }
        const qint64 expected = reference(root);
        QVERIFY(expected > 0);
        QCOMPARE(FS::size(root), expected);
        QCOMPARE(TreeWalk::size(root), expected);
    }

    // Each level of a walk keeps a folder open while its sub-folders wait. Below the
    // descriptor limit's depth the walk goes on by opening folders again from an open
    // ancestor instead of passing them over.
    void keepsCountingWhenDescriptorsRunOut()
    {
        const QString root = scratch + QStringLiteral("/deep");
        chain(root, 400);
        bush(root + QStringLiteral("/side"), 4, 5);
        const qint64 expected = reference(root);

        struct rlimit normal { };
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &normal), 0);
        struct rlimit low = normal;
        low.rlim_cur = rlim_t(openDescriptors() + 12);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
        const qint64 measured = FS::size(root);
        ::setrlimit(RLIMIT_NOFILE, &normal);
        QCOMPARE(measured, expected);
    }

    void eachItemIsReportedOnce()
    {
        bush(scratch + QStringLiteral("/big"), 4, 5);
        file(scratch + QStringLiteral("/small/one"), 10);
        file(scratch + QStringLiteral("/a-file"), 3000);
        QVERIFY(QFile::link(scratch + QStringLiteral("/big"), scratch + QStringLiteral("/link")));
        const QStringList items { scratch + QStringLiteral("/big"), scratch + QStringLiteral("/small"),
            scratch + QStringLiteral("/a-file"), scratch + QStringLiteral("/missing"),
            scratch + QStringLiteral("/link"), scratch + QStringLiteral("/big") };

        std::mutex mutex;
        QHash<qsizetype, qint64> sizes;
        int calls = 0;
        bool offTheGuiThread = true;
        QThread* gui = QThread::currentThread();
        TreeWalk::sizeEach(items, [&](qsizetype index, qint64 bytes) {
            const std::lock_guard lock(mutex);
            sizes.insert(index, bytes);
            ++calls;
            offTheGuiThread = offTheGuiThread && QThread::currentThread() != gui;
        });
        QTRY_VERIFY([&] {
            const std::lock_guard lock(mutex);
            return calls == items.size();
        }());
        QTest::qWait(20); // a second report of any item would come now
        const std::lock_guard lock(mutex);
        QCOMPARE(calls, items.size());
        QVERIFY(offTheGuiThread);
        for (qsizetype i = 0; i < items.size(); ++i)
            QCOMPARE(sizes.value(i), FS::size(items[i]));
        QCOMPARE(sizes.value(0), reference(items[0]));
        QCOMPARE(sizes.value(3), qint64(0));
        QVERIFY(sizes.value(4) < sizes.value(0));
    }

    // A walk stays on the item's own file system and mount, as "du -x" does, deciding from the
    // table of mounts without asking a mount anything: what is mounted below the item is left
    // out. A mounted folder measured as an item of its own (a child of the disk map) is walked
    // on its own file system, unless it is the top of a virtual, network or FUSE one: that is
    // never entered, and measures 0.
    void staysOnItsOwnFileSystem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("enteredAsItself");
        QTest::newRow("a tmpfs") << "tmpfs" << true;
        QTest::newRow("a bind mount of the same file system") << "bind" << true;
        QTest::newRow("a FUSE mount that never answers") << "fuse" << false;
    }
    void staysOnItsOwnFileSystem()
    {
        QFETCH(QString, kind);
        QFETCH(bool, enteredAsItself);
        if (::geteuid() != 0)
            QSKIP("mounting needs root");
        if (kind == QLatin1String("fuse") && !QFile::exists(QStringLiteral("/dev/fuse")))
            QSKIP("no /dev/fuse on this machine: the FUSE server of this test cannot run");
        const QString item = scratch + QStringLiteral("/item");
        file(item + QStringLiteral("/a"), 5000);
        file(item + QStringLiteral("/sub/b"), 7000);
        const QString mountPoint = item + QStringLiteral("/sub/deeper/mounted");
        QDir().mkpath(mountPoint);
        file(scratch + QStringLiteral("/elsewhere/big"), 300000);
        const qint64 own = reference(item);

        std::unique_ptr<Mounts::Mount> mount;
        Mounts::SilentFuse* fuse = nullptr;
        if (kind == QLatin1String("tmpfs"))
            mount = std::make_unique<Mounts::Tmpfs>(mountPoint);
        else if (kind == QLatin1String("bind"))
            mount = std::make_unique<Mounts::Bind>(scratch + QStringLiteral("/elsewhere"), mountPoint);
        else
            mount.reset(fuse = new Mounts::SilentFuse(mountPoint));
        if (!mount->mounted())
            QSKIP("this machine does not let the test mount");
        if (kind == QLatin1String("tmpfs"))
            file(mountPoint + QStringLiteral("/inside"), 200000);
        const qint64 itself = enteredAsItself ? reference(mountPoint) : 0;
        QVERIFY(!enteredAsItself || itself > 0);

        QCOMPARE(FS::size(item), own);
        QCOMPARE(FS::size(mountPoint), itself);
        // The disk map's way: each child on its own file system.
        std::mutex mutex;
        QHash<qsizetype, qint64> sizes;
        std::latch done(2);
        TreeWalk::sizeEach({ item, mountPoint }, [&](qsizetype index, qint64 bytes) {
            {
                const std::lock_guard lock(mutex);
                sizes.insert(index, bytes);
            }
            done.count_down();
        });
        done.wait();
        QCOMPARE(sizes.value(0), own);
        QCOMPARE(sizes.value(1), itself);
        if (fuse)
            QCOMPARE(fuse->questions(), 0);
    }

    // Callers on many threads at once, some of them pool threads of Qt, share the walkers
    // while a non-blocking measuring runs: every answer is still exact.
    void manyCallersAtOnce()
    {
        QStringList trees;
        for (int i = 0; i < 12; ++i) {
            const QString tree = scratch + QStringLiteral("/t%1").arg(i);
            bush(tree, 2 + i % 3, 3 + i % 2);
            trees.append(tree);
        }
        std::atomic<int> pending { int(trees.size()) };
        TreeWalk::sizeEach(trees, [&](qsizetype, qint64) { --pending; });
        const QList<qint64> sizes
            = QtConcurrent::blockingMapped(trees, [](const QString& tree) { return FS::size(tree); });
        for (qsizetype i = 0; i < trees.size(); ++i)
            QCOMPARE(sizes[i], reference(trees[i]));
        QTRY_COMPARE(pending.load(), 0);
    }

    // A stopped measuring reads no folder it had not read yet; every item still reports, a
    // file with its own size.
    void aStoppedMeasuringReadsNoMore()
    {
        bush(scratch + QStringLiteral("/big"), 3, 4);
        file(scratch + QStringLiteral("/a-file"), 3000);
        const QStringList items { scratch + QStringLiteral("/big"), scratch + QStringLiteral("/a-file") };
        std::mutex mutex;
        QHash<qsizetype, qint64> sizes;
        auto stop = std::make_shared<std::atomic<bool>>(false);
        {
            HeldPool held; // nothing of it is read before the stop
            TreeWalk::sizeEach(
                items,
                [&](qsizetype index, qint64 bytes) {
                    const std::lock_guard lock(mutex);
                    sizes.insert(index, bytes);
                },
                stop);
            stop->store(true);
        }
        QTRY_VERIFY([&] {
            const std::lock_guard lock(mutex);
            return sizes.size() == items.size();
        }());
        const std::lock_guard lock(mutex);
        QCOMPARE(sizes.value(0), qint64(0));
        QCOMPARE(sizes.value(1), FS::size(items[1]));
        QVERIFY(FS::size(items[0]) > 0);
    }

    // A cancelled measuring lets go of its items' paths and of `done` at once, while every
    // walker is still busy elsewhere; none of its items is read or reports afterwards.
    void aCancelledMeasuringLetsGoAtOnce()
    {
        const QStringList items = smallFolders(50);
        std::atomic<int> reports { 0 };
        auto owned = std::make_shared<int>(0); // what `done` holds, as a caller's results would be
        const std::weak_ptr<int> held = owned;
        std::shared_ptr<TreeWalk::Sizing> sizing;
        {
            HeldPool pool;
            sizing = TreeWalk::sizeEach(items, [&reports, owned](qsizetype, qint64) { ++reports; });
            owned.reset();
            QVERIFY(!items.isDetached()); // the measuring shares the list
            QVERIFY(!held.expired());
            sizing->cancel();
            QVERIFY(items.isDetached());
            QVERIFY(held.expired());
        }
        QTRY_COMPARE(sizing.use_count(), 1L); // every job it left in the pool has run
        QCOMPARE(reports.load(), 0);
    }

    // A report already under way when cancel() is called ends before cancel() returns: the
    // caller may let go of what `done` uses the moment cancel() is back. Each round cancels
    // while the first report is in `done`, which dawdles to show one that outlives cancel().
    void noReportOutlivesCancel()
    {
        const QStringList items = smallFolders(8);
        struct Round {
            std::atomic<bool> reporting { false };
            std::atomic<bool> cancelled { false };
        };
        const auto late = std::make_shared<std::atomic<int>>(0);
        std::vector<std::shared_ptr<TreeWalk::Sizing>> sizings;
        for (int round = 0; round < 300; ++round) {
            const auto state = std::make_shared<Round>();
            const auto sizing = TreeWalk::sizeEach(items, [state, late](qsizetype, qint64) {
                state->reporting.store(true);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                if (state->cancelled.load())
                    ++*late;
            });
            if (round % 2 == 0) { // else cancelled at once, whatever has begun by then
                while (!state->reporting.load())
                    std::this_thread::yield();
            }
            sizing->cancel();
            state->cancelled.store(true);
            sizings.push_back(sizing);
        }
        // Every job the rounds left in the pool has run: a late report would have been seen.
        for (const auto& sizing : sizings)
            QTRY_COMPARE(sizing.use_count(), 1L);
        QCOMPARE(late->load(), 0);
    }

    // Reports that cancel from within `done` at the same time all return: none waits for
    // another that waits in turn. In each round every report either waits (a while at most)
    // for a second one to be in `done` before it cancels, or works a moment first. A cancel()
    // that never returns keeps its walker thread for good, and the pool's threads are joined
    // at exit, so a round that does not end within its limit ends the run, not just the test.
    void reportsCancellingAtOnce_data()
    {
        QTest::addColumn<bool>("meet");
        QTest::newRow("two reports meet, then each cancels") << true;
        QTest::newRow("each report works a moment, then cancels") << false;
    }
    void reportsCancellingAtOnce()
    {
        QFETCH(bool, meet);
        if (WalkPool::shared().threadCount() < 2)
            QSKIP("one walker thread: no two reports are ever under way at once");
        const QStringList items = smallFolders(8);
        struct Round {
            std::atomic<TreeWalk::Sizing*> sizing { nullptr }; // once sizeEach() is back
            std::atomic<int> entered { 0 };
            std::atomic<int> returned { 0 };
        };
        int met = 0; // rounds in which two reports were in `done` at once
        for (int round = 0; round < 20; ++round) {
            const auto state = std::make_shared<Round>();
            const auto sizing = TreeWalk::sizeEach(items, [state, meet](qsizetype, qint64) {
                ++state->entered;
                if (meet) {
                    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
                    while (state->entered.load() < 2 && std::chrono::steady_clock::now() < until)
                        std::this_thread::yield();
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                TreeWalk::Sizing* own = nullptr;
                while (!(own = state->sizing.load()))
                    std::this_thread::yield();
                own->cancel();
                ++state->returned;
            });
            state->sizing.store(sizing.get());
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (state->entered.load() == 0 || state->returned.load() != state->entered.load()) {
                if (std::chrono::steady_clock::now() > until)
                    qFatal("round %d: %d of %d cancel() calls from within done never returned", round,
                        state->entered.load() - state->returned.load(), state->entered.load());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            sizing->cancel(); // returns: every report is over or about to be
            // No report begins once one has cancelled: two entered, two were under way at once.
            met += state->entered.load() >= 2;
            QTRY_COMPARE(sizing.use_count(), 1L); // every job it left in the pool has run
        }
        if (meet)
            QVERIFY2(met > 0, "no round had two reports in done at once");
    }

    // A caller's answer never waits behind another walk: with every walker thread taken by
    // one that never ends, the caller walks its own tree itself, and nothing of the other.
    void aCallerWalksOnlyItsOwnTree()
    {
        bush(scratch + QStringLiteral("/mine"), 3, 3);
        bush(scratch + QStringLiteral("/other"), 3, 3);
        std::atomic<int> others { 0 };
        HeldPool held;
        // Queued before the caller's own folders, as a whole disk's would be.
        TreeWalk::sizeEach({ scratch + QStringLiteral("/other") }, [&](qsizetype, qint64) { ++others; });
        QCOMPARE(FS::size(scratch + QStringLiteral("/mine")), reference(scratch + QStringLiteral("/mine")));
        QCOMPARE(others.load(), 0);
        held.release();
        QTRY_COMPARE(others.load(), 1);
    }
};

HALCYRA_TEST_MAIN_CORE(TreeWalkTest)
#include "tst_treewalk.moc"
