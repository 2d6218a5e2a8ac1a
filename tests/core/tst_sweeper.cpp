/*
 * Tests the junk scan in Sweeper against a fake home folder built by JunkHome, which init and
 * cleanupTestCase wipe. Sweeper::rules() is the ordered rule table, and scanJunk walks it, calling
 * an optional progress callback and returning one JunkGroup per rule that found something. Each
 * test builds or alters the home, scans, then checks the resulting groups and items through the
 * small lookup helpers below. The checks cover rule order and flags, report order, preselection,
 * sorting, symlinks, exact names, unreadable folders, and folders that vanish or churn during a
 * scan.
 */
#include "tests/support/TestEnv.h"

#include "tests/core/JunkHome.h"

#include "core/FS.h"
#include "core/L.h"
#include "core/Sweeper.h"
#include "platform/PathCodec.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

#include <atomic>
#include <thread>

namespace {

// Returns a pointer into the caller's list, so it is only valid while that list lives; yields null
// when no group has this id.
const JunkGroup* group(const QList<JunkGroup>& groups, const QString& id)
{
    for (const JunkGroup& g : groups) {
        if (g.id == id)
            return &g;
    }
    return nullptr;
}

// Accepts a null group so callers can chain group() straight into it; a missing group and a
// missing item both give null.
const JunkItem* item(const JunkGroup* g, const QString& name)
{
    if (!g)
        return nullptr;
    for (const JunkItem& i : g->items) {
        if (i.name == name)
            return &i;
    }
    return nullptr;
}

QStringList ids(const QList<JunkGroup>& groups)
{
    QStringList list;
    for (const JunkGroup& g : groups)
        list << g.id;
    return list;
}

// The names and sizes a scan found, in order, as bytes (to cross a process boundary).
QByteArray describe(const QList<JunkGroup>& groups)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Writes each item as id, name and size in scan order, so parse() must read the fields in that
    // same order.
    for (const JunkGroup& g : groups) {
        for (const JunkItem& i : g.items)
            out << g.id << i.name << i.size;
    }
    return bytes;
}

// Keys each entry as "id/name", for example "caches/com.example.tool", so the test can look items
// up without knowing the group order; empty bytes give an empty map.
QMap<QString, qint64> parse(const QByteArray& bytes)
{
    QMap<QString, qint64> found;
    QDataStream in(bytes);
    while (!in.atEnd()) {
        QString id, name;
        qint64 size;
        in >> id >> name >> size;
        // A repeated id and name pair would overwrite the earlier size, but each scan reports a
        // name only once per group.
        found.insert(id + u'/' + name, size);
    }
    return found;
}

} // namespace

class SweeperTest : public QObject {
    Q_OBJECT

private slots:
    // Each test starts from an empty home, so junk left by one test never appears in another's
    // scan.
    void init() { JunkHome::clear(); }
    void cleanupTestCase() { JunkHome::clear(); }

    void theRuleTable()
    {
        const QList<JunkRule>& rules = Sweeper::rules();
        // Index-based checks below, such as rules[6] and rules[9], depend on exactly this count
        // and order.
        QCOMPARE(rules.size(), 11);
        QStringList order;
        QString flags;
        for (const JunkRule& rule : rules) {
            order << rule.id;
            flags += QString::fromLatin1("%1%2%3 ")
                         .arg(int(rule.children))
                         .arg(int(rule.preselect))
                         .arg(int(rule.permanent));
        }
        QCOMPARE(order,
            (QStringList { "caches", "logs", "state", "xcode", "devcache", "media", "dotcache", "archives", "mail",
                "installers", "trash" }));
        // Each triple is children, preselect and permanent as 0 or 1; for example "011" for xcode
        // means its paths are offered whole rather than by child, are preselected, and are
        // permanent.
        QCOMPARE(flags, QStringLiteral("111 111 111 011 011 011 101 100 101 100 111 "));
        QCOMPARE(rules[6].paths, QStringList { QStringLiteral("~/.cache") });
        QCOMPARE(rules[9].extensions, (QSet<QString> { "dmg", "pkg", "mpkg", "iso", "xip" }));
        QCOMPARE(rules[0].title, L("Caches de apps"));
        QCOMPARE(rules[4].detail, QStringLiteral("npm, pnpm, yarn, Gradle, Android"));
    }

    void anEmptyHomeGivesNothingButReportsEveryRule()
    {
        QList<QPair<QString, qint64>> reports;
        const QList<JunkGroup> groups = Sweeper::scanJunk([&](const QString& title, qint64 bytes) {
            reports.append({ title, bytes });
        });
        QVERIFY(groups.isEmpty());
        // Two reports per rule even when nothing is found, both with zero bytes, and groups with
        // no items are left out of the result.
        QCOMPARE(reports.size(), 22);
        for (int i = 0; i < 11; ++i) {
            QCOMPARE(reports[2 * i], qMakePair(Sweeper::rules()[i].title, qint64(0)));
            QCOMPARE(reports[2 * i + 1], qMakePair(Sweeper::rules()[i].title, qint64(0)));
        }
    }

    // Every rule has a group here, so group index i matches rule index i and the second report of
    // rule i can be compared with group i.
    void everyRuleFindsItsJunk()
    {
        JunkHome::build();
        QList<QPair<QString, qint64>> reports;
        const QList<JunkGroup> groups = Sweeper::scanJunk([&](const QString& title, qint64 bytes) {
            reports.append({ title, bytes });
        });
        QCOMPARE(ids(groups),
            (QStringList { "caches", "logs", "state", "xcode", "devcache", "media", "dotcache", "archives", "mail",
                "installers", "trash" }));
        for (int i = 0; i < groups.size(); ++i) {
            const JunkGroup& g = groups[i];
            QCOMPARE(reports[2 * i + 1], qMakePair(g.title, g.total()));
            QCOMPARE(g.permanent, Sweeper::rules()[i].permanent);
            // Items within a group come sorted by size, largest first.
            for (int k = 1; k < g.items.size(); ++k)
                QVERIFY(g.items[k - 1].size >= g.items[k].size);
            for (const JunkItem& i : g.items) {
                QVERIFY(i.size > 0);
                // Each item's size must match a fresh measurement of its own url, so the scan and
                // FS::size agree.
                QCOMPARE(i.size, FS::size(i.url));
            }
        }
    }

    void whatIsFoundAndPreselected_data()
    {
        QTest::addColumn<QString>("groupId");
        QTest::addColumn<QString>("name");
        // A row's expected value is compared with the item's selected flag, or with -1 when the
        // item is absent from the group.
        QTest::addColumn<int>("expected"); // -1 not found, 0 found unselected, 1 found selected
        QTest::newRow("a cache") << "caches"
                                 << "com.example.tool" << 1;
        QTest::newRow("the system's own cache") << "caches"
                                                << "com.apple.Safari" << 0;
        QTest::newRow("the app's own cache") << "caches"
                                             << "com.norvell.Halcyra" << -1;
        QTest::newRow("a hidden cache") << "caches"
                                        << ".hidden" << -1;
        QTest::newRow("an empty cache") << "caches"
                                        << "empty" << -1;
        QTest::newRow("a log") << "logs"
                               << "app.log" << 1;
        QTest::newRow("saved state") << "state"
                                     << "com.example.savedState" << 1;
        // For rules whose paths are offered whole, the item name is the path as written in the
        // rule, with its leading tilde.
        QTest::newRow("derived data") << "xcode"
                                      << "~/Library/Developer/Xcode/DerivedData" << 1;
        QTest::newRow("device support") << "xcode"
                                        << "~/Library/Developer/Xcode/iOS DeviceSupport" << 1;
        QTest::newRow("npm") << "devcache"
                             << "~/.npm/_cacache" << 1;
        QTest::newRow("spotify") << "media"
                                 << "~/Library/Application Support/Spotify/PersistentCache" << 1;
        QTest::newRow("a downloaded model") << "dotcache"
                                            << "huggingface" << 0;
        QTest::newRow("an archive") << "archives"
                                    << "2026-01-01" << 0;
        QTest::newRow("a mail attachment") << "mail"
                                           << "ABC" << 0;
        // Installer extensions match regardless of case, while a file with another extension or
        // none is left out.
        QTest::newRow("an installer, upper case") << "installers"
                                                  << "setup.DMG" << 0;
        QTest::newRow("a package") << "installers"
                                   << "tool.pkg" << 0;
        QTest::newRow("a document") << "installers"
                                    << "report.PDF" << -1;
        QTest::newRow("no extension") << "installers"
                                      << "notes" << -1;
        QTest::newRow("in the Trash") << "trash"
                                      << "old.txt" << 1;
        // Unlike the caches rule, the Trash rule keeps hidden entries.
        QTest::newRow("hidden in the Trash") << "trash"
                                             << ".hidden-in-trash" << 1;
    }
    void whatIsFoundAndPreselected()
    {
        QFETCH(QString, groupId);
        QFETCH(QString, name);
        QFETCH(int, expected);
        JunkHome::build();
        const QList<JunkGroup> groups = Sweeper::scanJunk();
        const JunkItem* found = item(group(groups, groupId), name);
        // Maps the lookup to the same -1, 0 or 1 encoding as the data column.
        QCOMPARE(found ? int(found->selected) : -1, expected);
    }

    // Four caches with identical contents have equal sizes, so only a stable sort keeps the order
    // in which FS::children lists them.
    void equalSizesKeepTheListingOrder()
    {
        for (const char* name : { "b-cache", "a-cache", "d-cache", "c-cache" })
            TestEnv::writeFile(
                JunkHome::path(QStringLiteral("Library/Caches/") + QLatin1String(name) + QStringLiteral("/x")), "same");
        QStringList listed;
        for (const FS::Child& child : FS::children(JunkHome::path(QStringLiteral("Library/Caches")), false))
            listed << child.path.section(u'/', -1);
        QStringList scanned;
        // Without JunkHome::build only the caches exist, so the first group is the caches group;
        // value(0) gives an empty group if the scan found nothing.
        for (const JunkItem& i : Sweeper::scanJunk().value(0).items)
            scanned << i.name;
        QCOMPARE(scanned, listed);
    }

    void linksAreMeasuredAsLinks()
    {
        JunkHome::build();
        const QList<JunkGroup> groups = Sweeper::scanJunk();
        const JunkGroup* caches = group(groups, QStringLiteral("caches"));
        // The folder's links add nothing of what they point at.
        const qint64 tool = item(caches, QStringLiteral("com.example.tool"))->size;
        QVERIFY(tool < FS::size(JunkHome::path(QStringLiteral("Documents"))));
        // The expected total adds each entry measured on its own, so the links docs, letter and
        // dangling count as links, not as what they point to.
        QCOMPARE(tool,
            FS::size(JunkHome::path(QStringLiteral("Library/Caches/com.example.tool/blob")))
                + FS::size(JunkHome::path(QStringLiteral("Library/Caches/com.example.tool/sub/part")))
                + FS::size(JunkHome::path(QStringLiteral("Library/Caches/com.example.tool/docs")))
                + FS::size(JunkHome::path(QStringLiteral("Library/Caches/com.example.tool/letter")))
                + FS::size(JunkHome::path(QStringLiteral("Library/Caches/com.example.tool/dangling"))));
        for (const char* name : { "link-to-documents", "dangling" }) {
            const JunkItem* link = item(caches, QLatin1String(name));
            // Link items may be absent, but when present their size is the link's own measured
            // size.
            QVERIFY(!link || link->size == FS::size(link->url));
        }
    }

    void aLocationThatIsALinkOffersNothing()
    {
        JunkHome::build();
        // The real folder must go first, or QFile::link would fail because the target name already
        // exists.
        TestEnv::removeTree(JunkHome::path(QStringLiteral(".cache")));
        QVERIFY(QFile::link(JunkHome::path(QStringLiteral("Documents")), JunkHome::path(QStringLiteral(".cache"))));
        const QList<JunkGroup> groups = Sweeper::scanJunk();
        QVERIFY(!group(groups, QStringLiteral("dotcache")));
        // QFile::remove deletes the link itself, leaving Documents untouched.
        QFile::remove(JunkHome::path(QStringLiteral(".cache")));
    }

    void namesAreKeptExactly()
    {
        JunkHome::build();
        const QList<JunkGroup> groups = Sweeper::scanJunk();
        const JunkGroup* caches = group(groups, QStringLiteral("caches"));
        // Both names must survive the scan unchanged, or the url built from them would point at
        // the wrong place.
        for (const QString& name : { JunkHome::hostileName(), JunkHome::latin1Name() }) {
            const JunkItem* found = item(caches, name);
            QVERIFY2(found, qPrintable(name));
            QCOMPARE(found->url, JunkHome::path(QStringLiteral("Library/Caches/") + name));
            QVERIFY(FS::exists(found->url + QStringLiteral("/data")));
            QCOMPARE(found->size, FS::size(found->url));
        }
        // Encoding the reported name must give exactly this byte sequence, so the name was not
        // re-encoded along the way.
        QCOMPARE(Platform::encodePath(item(caches, JunkHome::latin1Name())->name), QByteArray("caf\xe9-cache"));
    }

    void unreadableFoldersGiveWhatCanBeRead()
    {
        JunkHome::build();
        const QString logs = JunkHome::path(QStringLiteral("Library/Logs"));
        const QString locked = JunkHome::path(QStringLiteral("Library/Caches/com.example.tool/sub"));
        // Write-only permissions leave the folder listable by nobody but root, so the scan runs
        // unprivileged to honour them.
        QFile::setPermissions(logs, QFileDevice::WriteOwner);
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        const auto result = TestEnv::asUnprivileged([] { return describe(Sweeper::scanJunk()); });
        // Permissions are restored before any check, so a failing QVERIFY cannot leave a tree that
        // init's cleanup cannot remove.
        QFile::setPermissions(logs, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(result.has_value());
        const QMap<QString, qint64> found = parse(*result);
        QVERIFY(!found.contains(QStringLiteral("logs/app.log")));
        // The locked subfolder is measured here by this unrestricted process and subtracted, so
        // the scan must count everything else in the folder.
        QCOMPARE(found.value(QStringLiteral("caches/com.example.tool")),
            FS::size(JunkHome::path(QStringLiteral("Library/Caches/com.example.tool"))) - FS::size(locked));
        // A failure in one rule does not stop the later rules from being scanned.
        QVERIFY(found.contains(QStringLiteral("installers/setup.DMG")));
    }

    void aLocationThatVanishesWhileScanning()
    {
        JunkHome::build();
        // Each rule's first report comes before it lists its locations.
        const QList<JunkGroup> groups = Sweeper::scanJunk([](const QString& title, qint64 bytes) {
            if (bytes == 0 && title == L("Xcode e simuladores"))
                TestEnv::removeTree(JunkHome::path(QStringLiteral("Library/Developer")));
            if (bytes == 0 && title == L("Caches de apps"))
                TestEnv::removeTree(JunkHome::path(QStringLiteral("Library/Caches/com.apple.Safari")));
        });
        QVERIFY(!group(groups, QStringLiteral("xcode")));
        // Removing Library/Developer also leaves the archives rule with nothing to find.
        QVERIFY(!group(groups, QStringLiteral("archives")));
        QVERIFY(!item(group(groups, QStringLiteral("caches")), QStringLiteral("com.apple.Safari")));
        // The scan goes on after the vanished locations, so a later rule still produces its group.
        QVERIFY(group(groups, QStringLiteral("trash")));
    }

    void foldersComingAndGoingDuringAScan()
    {
        JunkHome::build();
        const QString churn = JunkHome::path(QStringLiteral("Library/Caches/churn"));
        std::atomic<bool> stop { false };
        // Repeatedly creates twenty subfolders with a file each and deletes them all, so scans
        // meet folders appearing and disappearing mid-walk.
        std::thread vandal([&] {
            while (!stop) {
                for (int i = 0; i < 20; ++i)
                    TestEnv::writeFile(churn + QStringLiteral("/d%1/f").arg(i), "x");
                TestEnv::removeTree(churn);
            }
        });
        // Thirty scans race the churn, and no item may come back with a zero or negative size.
        for (int round = 0; round < 30; ++round) {
            for (const JunkGroup& g : Sweeper::scanJunk()) {
                for (const JunkItem& i : g.items)
                    QVERIFY(i.size > 0);
            }
        }
        // The thread must be stopped and joined before the test returns, since it captures stop
        // and churn by reference.
        stop = true;
        vandal.join();
    }
};

HALCYRA_TEST_MAIN_CORE(SweeperTest)
#include "tst_sweeper.moc"
