#include "tests/core/HeldPool.h"
#include "tests/support/Mounts.h"
#include "tests/support/TestEnv.h"

#include "core/FS.h"
#include "core/SpaceModel.h"
#include "core/WalkPool.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSignalSpy>

#include <atomic>
#include <memory>
#include <unistd.h>

namespace {

QString folder(const QString& name)
{
    return TestEnv::root() + QStringLiteral("/space/") + name;
}

// A folder of `count` children, child i holding (i + 1) * 4000 bytes.
QString withChildren(const QString& name, int count)
{
    const QString root = TestEnv::freshFolder(folder(name));
    for (int i = 0; i < count; ++i)
        TestEnv::writeFile(root + QStringLiteral("/c%1/data").arg(i), QByteArray((i + 1) * 4000, 'x'));
    return root;
}

QStringList urlsOf(const SpaceModel::Entries& entries)
{
    QStringList list;
    for (const SizeEntry& entry : entries)
        list << entry.url;
    return list;
}

int measuredIn(const SpaceModel::Entries& entries)
{
    return int(std::count_if(entries.cbegin(), entries.cend(), [](const SizeEntry& e) { return e.size >= 0; }));
}

// A clock that moves on by a fixed step at every reading.
struct SteppingClock {
    std::shared_ptr<std::atomic<qint64>> readings = std::make_shared<std::atomic<qint64>>(0);
    qint64 step = 0;
    qint64 operator()() const { return readings->fetch_add(1) * step; }
};

} // namespace

class SpaceModelTest : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshFolder(folder(QString())); }

    void history()
    {
        const QString a = withChildren(QStringLiteral("a"), 2);
        const QString b = a + QStringLiteral("/c1");
        SpaceModel model;
        QCOMPARE(model.current(), FS::home());
        QVERIFY(model.entries().isEmpty() && !model.loading());
        model.back(); // nothing to go back to
        QCOMPARE(model.current(), FS::home());

        model.open(FS::home());
        QVERIFY(model.history().isEmpty());
        model.open(a);
        QCOMPARE(model.history(), QStringList { FS::home() });
        model.open(a);
        QCOMPARE(model.history(), QStringList { FS::home() });
        model.open(b);
        QCOMPARE(model.history(), (QStringList { FS::home(), a }));
        model.toggle(model.entries().first());
        model.back();
        QCOMPARE(model.current(), a);
        QCOMPARE(model.history(), QStringList { FS::home() });
        QVERIFY(model.selected().isEmpty());
        model.open(a, false);
        QCOMPARE(model.history(), QStringList { FS::home() });
    }

    void listingAndMeasuring()
    {
        const QString root = withChildren(QStringLiteral("list"), 3);
        TestEnv::writeFile(root + QStringLiteral("/.hidden"), QByteArray(100000, 'h'));
        TestEnv::writeFile(root + QStringLiteral("/.DS_Store"), "finder");
        QVERIFY(QFile::link(root + QStringLiteral("/c0"), root + QStringLiteral("/link")));
        SpaceModel model;
        model.open(root);
        QVERIFY(model.loading());
        QCOMPARE(model.entries().size(), 4);
        for (const SizeEntry& entry : model.entries()) {
            QCOMPARE(entry.size, qint64(-1));
            // The listing's own type: a link to a folder is not followed to ask.
            QCOMPARE(entry.isDir, !entry.url.endsWith(QStringLiteral("/link")));
        }
        QCOMPARE(model.total(), qint64(0));
        QTRY_VERIFY(!model.loading());
        const SpaceModel::Entries& entries = model.entries();
        QCOMPARE(urlsOf(entries).mid(0, 3),
            (QStringList { root + QStringLiteral("/c2"), root + QStringLiteral("/c1"), root + QStringLiteral("/c0") }));
        qint64 sum = 0;
        for (const SizeEntry& entry : entries) {
            QCOMPARE(entry.size, FS::size(entry.url));
            sum += entry.size;
        }
        QCOMPARE(model.total(), sum);

        model.setShowHidden(true);
        model.open(root, false);
        QCOMPARE(model.entries().size(), 5); // .hidden, never .DS_Store
        QVERIFY(urlsOf(model.entries()).contains(root + QStringLiteral("/.hidden")));
        QTRY_VERIFY(!model.loading());
    }

    // A folder holding a FUSE mount that never answers, a link to it, and a child with a tmpfs
    // mounted inside: the listing asks none of them anything (a link is no folder unless the
    // listing says so), the mounted child is not entered, and each child is measured on its own
    // file system only.
    void childrenOnTheirOwnFileSystems()
    {
        if (::geteuid() != 0)
            QSKIP("mounting needs root");
        if (!QFile::exists(QStringLiteral("/dev/fuse")))
            QSKIP("no /dev/fuse on this machine: the FUSE server of this test cannot run");
        const QString root = withChildren(QStringLiteral("mounts"), 1);
        const QString dead = root + QStringLiteral("/dead");
        const QString memory = root + QStringLiteral("/c0/memory");
        QDir().mkpath(dead);
        QDir().mkpath(memory);
        QVERIFY(QFile::link(dead, root + QStringLiteral("/link")));
        const qint64 c0 = FS::size(root + QStringLiteral("/c0"));
        Mounts::SilentFuse fuse(dead);
        Mounts::Tmpfs tmpfs(memory);
        if (!fuse.mounted() || !tmpfs.mounted())
            QSKIP("this machine does not let the test mount");
        TestEnv::writeFile(memory + QStringLiteral("/inside"), QByteArray(100000, 'm'));

        SpaceModel model;
        model.open(root);
        QCOMPARE(fuse.questions(), 0);
        QTRY_VERIFY(!model.loading());
        QHash<QString, SizeEntry> byName;
        for (const SizeEntry& entry : model.entries())
            byName.insert(entry.url.section(u'/', -1), entry);
        QCOMPARE(byName.size(), 3);
        QVERIFY(byName.value(QStringLiteral("dead")).isDir);
        QCOMPARE(byName.value(QStringLiteral("dead")).size, qint64(0));
        QVERIFY(!byName.value(QStringLiteral("link")).isDir);
        QCOMPARE(byName.value(QStringLiteral("c0")).size, c0);
        QCOMPARE(fuse.questions(), 0);
    }

    void picking()
    {
        const QString root = withChildren(QStringLiteral("pick"), 3);
        SpaceModel model;
        model.open(root);
        const SizeEntry first = model.entries().first();
        model.toggle(first);
        QCOMPARE(model.selected(), SpaceModel::Selection { first.url });
        QCOMPARE(model.selectedTotal(), qint64(0)); // not measured yet
        QTRY_VERIFY(!model.loading());
        QCOMPARE(model.selectedTotal(), FS::size(first.url));
        model.toggle(first);
        model.toggle(first);
        QCOMPARE(model.selected(), SpaceModel::Selection { first.url });
        model.toggle(first);
        QVERIFY(model.selected().isEmpty());
        QCOMPARE(model.selectedTotal(), qint64(0));
    }

    void equalSizesKeepTheListingOrder()
    {
        const QString root = TestEnv::freshFolder(folder(QStringLiteral("equal")));
        for (const char* name : { "m", "k", "q", "a", "z" })
            TestEnv::writeFile(root + u'/' + QLatin1String(name), QByteArray(5000, 'e'));
        SpaceModel model;
        model.open(root);
        const QStringList listed = urlsOf(model.entries());
        QTRY_VERIFY(!model.loading());
        QCOMPARE(urlsOf(model.entries()), listed);
    }

    void emptyAndUnreadableFolders()
    {
        SpaceModel model;
        for (const QString& path : { TestEnv::freshFolder(folder(QStringLiteral("empty"))), folder("missing") }) {
            model.open(path);
            QVERIFY(model.loading());
            QTRY_VERIFY(!model.loading());
            QVERIFY(model.entries().isEmpty());
            QCOMPARE(model.total(), qint64(0));
        }
        QCOMPARE(model.history().size(), 2);
    }

    // Whatever the measuring of an earlier folder brings once a newer one is open never
    // reaches the entries, nor ends the newer loading.
    void staleResultsAreDropped()
    {
        const QString old = withChildren(QStringLiteral("old"), 30);
        const QString current = withChildren(QStringLiteral("current"), 2);
        SpaceModel model;
        QStringList seen;
        QList<bool> loading;
        connect(&model, &SpaceModel::entriesChanged, this, [&] { seen += urlsOf(model.entries()); });
        connect(&model, &SpaceModel::loadingChanged, this, [&] { loading << model.loading(); });
        model.open(old);
        seen.clear();
        loading.clear();
        model.open(current); // the old measuring's results are all still to be applied
        QTRY_VERIFY(!model.loading());
        QTest::qWait(100);
        for (const QString& url : seen)
            QVERIFY2(url.startsWith(current + u'/'), qPrintable(url));
        QCOMPARE(loading, (QList<bool> { true, false }));
        QCOMPARE(measuredIn(model.entries()), 2);

        const SpaceModel::Entries before = model.entries();
        QSignalSpy changed(&model, &SpaceModel::entriesChanged);
        model.apply({ { current + QStringLiteral("/c0"), 1 } }, QUuid::createUuid());
        QCOMPARE(changed.size(), 0);
        QCOMPARE(model.entries().first().size, before.first().size);
    }

    // Folders opened one after the other while every walker is busy elsewhere (a whole disk
    // still being read) leave behind only a few jobs each, however many children they list:
    // the work a stopped measuring leaves queued does not grow with its folder. Once the
    // walkers are free, the folder shown is measured whole.
    void opensWhileTheWalkersAreBusy()
    {
        constexpr int count = 2000;
        constexpr int opens = 20;
        const QString root = TestEnv::freshFolder(folder(QStringLiteral("many")));
        for (int i = 0; i < count; ++i)
            TestEnv::writeFile(root + QStringLiteral("/f%1").arg(i), QByteArray(10, 'x'));
        SpaceModel model;
        WalkPool& pool = WalkPool::shared();
        {
            HeldPool held;
            for (int i = 0; i < opens; ++i)
                model.open(root, false);
            QCOMPARE(model.entries().size(), count);
            QVERIFY2(pool.queued() <= qint64(opens) * pool.threadCount(), qPrintable(QString::number(pool.queued())));
        }
        QTRY_VERIFY(!model.loading());
        QCOMPARE(measuredIn(model.entries()), count);
        QTRY_COMPARE(pool.queued(), qint64(0));
    }

    // At most one batch every 0.35 s (strictly more) while results come in, then the rest,
    // then the final order; each batch is one change of the entries.
    void batches_data()
    {
        QTest::addColumn<qint64>("stepMs");
        QTest::addColumn<QList<int>>("measured");
        QTest::newRow("0.2 s apart") << qint64(200) << QList<int> { 2, 4, 5 };
        QTest::newRow("0.175 s apart: 0.35 s is not more") << qint64(175) << QList<int> { 3, 5 };
        QTest::newRow("1 s apart") << qint64(1000) << QList<int> { 1, 2, 3, 4, 5 };
        QTest::newRow("all at once") << qint64(0) << QList<int> { 5 };
    }
    void batches()
    {
        QFETCH(qint64, stepMs);
        QFETCH(QList<int>, measured);
        const QString root = withChildren(QStringLiteral("batches"), 5);
        SteppingClock clock;
        clock.step = stepMs * 1'000'000;
        SpaceModel model(nullptr, clock);
        model.open(root);
        QList<int> counts;
        connect(&model, &SpaceModel::entriesChanged, this, [&] { counts << measuredIn(model.entries()); });
        QTRY_VERIFY(!model.loading());
        QCOMPARE(counts.size(), measured.size() + 1); // and the final order
        QCOMPARE(counts.mid(0, measured.size()), measured);
        QCOMPARE(clock.readings->load(), qint64(6)); // the start, then one per child
    }

    void aModelDestroyedWhileMeasuring()
    {
        const QString root = withChildren(QStringLiteral("gone"), 20);
        SteppingClock clock;
        clock.step = 400'000'000; // a batch for every result
        auto* model = new SpaceModel(nullptr, clock);
        model->open(root);
        delete model;
        QTRY_COMPARE(clock.readings->load(), qint64(21));
        QTest::qWait(50); // every batch and the end come to nothing
    }
};

HALCYRA_TEST_MAIN_CORE(SpaceModelTest)
#include "tst_spacemodel.moc"
