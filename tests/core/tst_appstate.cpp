/*
 * Tests AppState in several areas. It covers taking over the freed total and last-clean date from
 * the older suite's settings, and keeping the total within qint64. It covers values derived from
 * junk groups, and scans and cleanings with their signals, sounds and messages. init clears both
 * settings stores and the junk home before each test, so every AppState starts from settings the
 * test wrote itself. Scans and cleanings finish asynchronously, so results are awaited with the
 * QTRY macros. cleanupTestCase waits until no live sound is still loading.
 */
#include "tests/support/TestEnv.h"

#include "tests/core/AdminPrompts.h"
#include "tests/core/JunkHome.h"

#include "core/AppState.h"
#include "core/Cleaner.h"
#include "core/Defaults.h"
#include "core/FS.h"
#include "core/L.h"
#include "core/Sound.h"
#include "core/Sweeper.h"
#include "platform/Trash.h"

#include <QDir>
#include <QSignalSpy>
#include <QSoundEffect>

#include <limits>

namespace {

// The stored keys, read and written directly to check exactly what AppState and Defaults store.
const QString totalFreedKey = QStringLiteral("totalFreed");
const QString lastCleanKey = QStringLiteral("lastClean");

JunkGroup groupOf(const QString& id, QList<JunkItem> items)
{
    // Only id and items are set, and every other field of the group keeps its default.
    JunkGroup g;
    g.id = id;
    g.items = std::move(items);
    return g;
}

} // namespace

class AppStateTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Defaults::standard()->clear();
        Defaults::olderSuite()->clear();
        JunkHome::clear();
    }
    void cleanupTestCase()
    {
        JunkHome::clear();
        // Qt's sample loader leaks what it holds when the process ends in the middle of a load.
        for (const QPointer<QSoundEffect>& sound : Sound::live())
            QTRY_VERIFY(!sound || sound->status() != QSoundEffect::Loading);
    }

    void firstStartWithoutTheOlderSuite()
    {
        // A first start with nothing to take over must not write any setting.
        const QStringList before = Defaults::standard()->allKeys(); // the test world's own
        AppState state;
        QCOMPARE(state.totalFreed(), qint64(0));
        QCOMPARE(Defaults::standard()->allKeys(), before);
        QCOMPARE(state.section(), AppSection::overview);
        QCOMPARE(state.largeMin(), qint64(500000000));
        QVERIFY(!state.message() && !state.busy() && !state.celebrate());
        QVERIFY(state.largeFlag() && !state.largeFlag()->cancelled);
    }

    void takesTheTotalOverOnce()
    {
        const QDateTime when = QDateTime::fromString(QStringLiteral("2025-03-01T10:00:00.000Z"), Qt::ISODateWithMs);
        Defaults::olderSuite()->setValue(totalFreedKey, 5000000);
        Defaults::setLastClean(*Defaults::olderSuite(), when);
        // The total is taken over, and so is the date, which is read back through the standard
        // store.
        QCOMPARE(AppState().totalFreed(), qint64(5000000));
        QCOMPARE(Defaults::lastClean(*Defaults::standard()), when);

        // The standard store now holds a total, so later values in the older suite, even an
        // unreadable date, are ignored.
        Defaults::olderSuite()->setValue(totalFreedKey, 9000000);
        Defaults::olderSuite()->setValue(lastCleanKey, QStringLiteral("later"));
        QCOMPARE(AppState().totalFreed(), qint64(5000000));
        QCOMPARE(Defaults::lastClean(*Defaults::standard()), when);
    }

    void aZeroTotalCopiesOnlyTheDateUntilSomethingIsFreed()
    {
        Defaults::olderSuite()->setValue(totalFreedKey, 0);
        Defaults::olderSuite()->setValue(lastCleanKey, QStringLiteral("2025-03-01T10:00:00.000Z"));
        // A zero total is not written, so the standard store still lacks the key.
        QCOMPARE(AppState().totalFreed(), qint64(0));
        QVERIFY(!Defaults::standard()->contains(totalFreedKey));
        QVERIFY(Defaults::lastClean(*Defaults::standard()));

        // Copied again at every start…
        Defaults::olderSuite()->setValue(lastCleanKey, QStringLiteral("not a date"));
        AppState state;
        // With no total stored, the next start copies the date again. The unreadable date leaves
        // no lastClean.
        QVERIFY(!Defaults::lastClean(*Defaults::standard()));
        // …until something writes the total, even 0.
        state.addFreed(0);
        QCOMPARE(state.totalFreed(), qint64(0));
        QVERIFY(Defaults::standard()->contains(totalFreedKey));
        Defaults::olderSuite()->setValue(totalFreedKey, 7);
        QCOMPARE(AppState().totalFreed(), qint64(0));
    }

    void anExistingTotalIgnoresTheOlderSuite()
    {
        Defaults::standard()->setValue(totalFreedKey, 42);
        Defaults::olderSuite()->setValue(totalFreedKey, 99999);
        Defaults::olderSuite()->setValue(lastCleanKey, QStringLiteral("2025-03-01T10:00:00.000Z"));
        QCOMPARE(AppState().totalFreed(), qint64(42));
        // When a total already exists, nothing is taken over, not even the date.
        QVERIFY(!Defaults::standard()->contains(lastCleanKey));
    }

    void addFreedAddsAndStores()
    {
        AppState state;
        QSignalSpy changed(&state, &AppState::totalFreedChanged);
        state.addFreed(1500);
        state.addFreed(500);
        QCOMPARE(state.totalFreed(), qint64(2000));
        QCOMPARE(Defaults::standard()->value(totalFreedKey).toLongLong(), qint64(2000));
        // One signal per addFreed call, and 1500 + 500 = 2000.
        QCOMPARE(changed.size(), 2);
    }

    // The total never overflows: it stops at the largest count. A stored total outside 0 to
    // that count reads as a malformed one does, as 0, and is not taken over from the older suite.
    void theTotalStaysInRange_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("inOlderSuite");
        QTest::addColumn<qint64>("read");
        const qint64 max = std::numeric_limits<qint64>::max();
        QTest::newRow("near the largest")
            << QVariant(QStringLiteral("9223372036854775000")) << false << qint64(9223372036854775000);
        QTest::newRow("the largest, taken over") << QVariant(QString::number(max)) << true << max;
        QTest::newRow("negative") << QVariant(QStringLiteral("-5")) << false << qint64(0);
        QTest::newRow("negative, older suite") << QVariant(QStringLiteral("-5")) << true << qint64(0);
        // One more than the largest qint64, so it reads as 0.
        QTest::newRow("beyond the largest") << QVariant(QStringLiteral("9223372036854775808")) << false << qint64(0);
        QTest::newRow("a huge real") << QVariant(1e30) << false << qint64(0);
        QTest::newRow("a huge real, older suite") << QVariant(1e30) << true << qint64(0);
        // A real with no fraction is accepted as 2048.
        QTest::newRow("a whole real") << QVariant(2048.0) << false << qint64(2048);
        QTest::newRow("not a number") << QVariant(QStringLiteral("lots")) << false << qint64(0);
    }
    void theTotalStaysInRange()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, inOlderSuite);
        QFETCH(qint64, read);
        (inOlderSuite ? Defaults::olderSuite() : Defaults::standard())->setValue(totalFreedKey, stored);
        AppState state;
        QCOMPARE(state.totalFreed(), read);
        state.addFreed(10000);
        // Saturating addition. For 9223372036854775000, which is above max − 10000
        // (9223372036854765807), the result is max. A read of 0 gives 10000.
        const qint64 expected
            = read > std::numeric_limits<qint64>::max() - 10000 ? std::numeric_limits<qint64>::max() : read + 10000;
        QCOMPARE(state.totalFreed(), expected);
        QCOMPARE(Defaults::standard()->value(totalFreedKey).toLongLong(), expected);
        // A fresh AppState reads back the stored, range-checked total.
        QCOMPARE(AppState().totalFreed(), expected);
    }

    void lastCleanHasOneStoredForm()
    {
        auto settings = Defaults::standard();
        const QDateTime when(QDate(2026, 12, 16), QTime(9, 47, 53, 123), Qt::UTC);
        Defaults::setLastClean(*settings, when);
        // Stored as UTC ISO text with milliseconds and a trailing Z. A QDateTime value also reads
        // back, but an integer reads as no date.
        QCOMPARE(settings->value(lastCleanKey).toString(), QStringLiteral("2026-12-16T09:47:53.123Z"));
        QCOMPARE(Defaults::lastClean(*settings), when);
        settings->setValue(lastCleanKey, when);
        QCOMPARE(Defaults::lastClean(*settings), when);
        settings->setValue(lastCleanKey, 12);
        QVERIFY(!Defaults::lastClean(*settings));
    }

    void derivedValues()
    {
        AppState state;
        // The density is 0.5 before any scan. After the scan it is 0.18 with 1.5e9 selected, and
        // 0.08 with nothing selected.
        QCOMPARE(state.nebulaDensity(), 0.5);
        QVERIFY(!state.trashWillEmpty());
        state.setJunkGroups({ groupOf(QStringLiteral("trash"),
                                  { JunkItem(QStringLiteral("/t"), QStringLiteral("t"), 3000000000, false) }),
            groupOf(
                QStringLiteral("caches"), { JunkItem(QStringLiteral("/c"), QStringLiteral("c"), 1500000000, true) }) });
        // Only selected items count: the caches item (1.5e9) is selected and the unselected trash
        // item (3e9) is not.
        QCOMPARE(state.junkSelectedTotal(), qint64(1500000000));
        QVERIFY(!state.trashWillEmpty());
        state.setJunkScanned(true);
        QCOMPARE(state.nebulaDensity(), 0.18);
        AppState::JunkGroups groups = state.junkGroups();
        groups[1].items[0].selected = false;
        state.setJunkGroups(groups);
        QCOMPARE(state.nebulaDensity(), 0.08);
        groups[0].items[0].selected = true;
        state.setJunkGroups(groups);
        // True once a trash item is selected. The total becomes 3e9, because the caches item has
        // been deselected.
        QVERIFY(state.trashWillEmpty());
        QCOMPARE(state.junkSelectedTotal(), qint64(3000000000));
    }

    // What a group card's box and an item's box change, and how often the store says so.
    void selectionByGroupAndItem()
    {
        AppState state;
        QList<JunkItem> many;
        for (int i = 0; i < 5000; ++i)
            many.append(JunkItem(QStringLiteral("/c/%1").arg(i), QString::number(i), 10, i % 3 == 0));
        const JunkItem lone(QStringLiteral("/t"), QStringLiteral("t"), 700, false);
        state.setJunkGroups({ groupOf(QStringLiteral("caches"), many), groupOf(QStringLiteral("trash"), { lone }),
            groupOf(QStringLiteral("empty"), {}) });
        QSignalSpy groups(&state, &AppState::junkGroupsChanged);
        QSignalSpy total(&state, &AppState::junkSelectedTotalChanged);
        QSignalSpy trash(&state, &AppState::trashWillEmptyChanged);
        const auto selected = [&state](int group) {
            int n = 0;
            for (const JunkItem& item : state.junkGroups().at(group).items)
                n += item.selected ? 1 : 0;
            return n;
        };

        state.setJunkGroupSelected(QStringLiteral("caches"), true);
        // Selecting a whole group announces once, not once per item: 5000 × 10 = 50000.
        QCOMPARE(groups.count(), 1);
        QCOMPARE(total.count(), 1);
        QCOMPARE(selected(0), 5000);
        QCOMPARE(state.junkSelectedTotal(), qint64(50000));
        state.setJunkGroupSelected(QStringLiteral("caches"), false);
        QCOMPARE(groups.count(), 2);
        QCOMPARE(selected(0), 0);
        QCOMPARE(selected(1), 0); // other groups untouched

        state.setJunkItemSelected(QStringLiteral("trash"), lone.id, true);
        QCOMPARE(groups.count(), 3);
        // trashWillEmptyChanged fires with each groups change (three so far), not only when its
        // value flips.
        QCOMPARE(trash.count(), 3);
        QVERIFY(state.trashWillEmpty());
        QCOMPARE(state.junkSelectedTotal(), qint64(700));

        // Nothing to change: no announcement.
        state.setJunkGroupSelected(QStringLiteral("empty"), true);
        state.setJunkGroupSelected(QStringLiteral("nowhere"), true);
        state.setJunkItemSelected(QStringLiteral("caches"), lone.id, true); // the item of another group
        state.setJunkItemSelected(QStringLiteral("trash"), QUuid::createUuid(), false);
        QCOMPARE(groups.count(), 3);
        QCOMPARE(selected(0), 0);
        QCOMPARE(state.junkGroups().at(2).items.size(), 0);
    }

    void scanning()
    {
        JunkHome::build();
        AppState state;
        QStringList titles;
        QList<qint64> live;
        QStringList order;
        connect(&state, &AppState::junkCurrentChanged, this, [&] { titles << state.junkCurrent(); });
        connect(&state, &AppState::junkLiveChanged, this, [&] { live << state.junkLive(); });
        connect(&state, &AppState::junkGroupsChanged, this, [&] { order << QStringLiteral("groups"); });
        connect(&state, &AppState::junkScanningChanged, this,
            [&] { order << QStringLiteral("scanning=%1").arg(state.junkScanning()); });
        connect(&state, &AppState::junkScannedChanged, this, [&] { order << QStringLiteral("scanned"); });

        state.scanJunk();
        // Starting a scan sets the scanning state, a density of 0.25 and a live total of 0 right
        // away, and plays scan_start.
        QVERIFY(state.junkScanning());
        QCOMPARE(state.nebulaDensity(), 0.25);
        QCOMPARE(state.junkLive(), qint64(0));
        QVERIFY(Sound::live().value(QStringLiteral("scan_start")));
        const QPointer<QSoundEffect> start = Sound::live().value(QStringLiteral("scan_start"));
        // The same scan_start sound object proves that the second call started nothing.
        state.scanJunk(); // ignored while one runs
        QCOMPARE(Sound::live().value(QStringLiteral("scan_start")), start);
        QCOMPARE(titles, QStringList { QString() });

        QTRY_VERIFY_WITH_TIMEOUT(state.junkScanned(), 20000);
        // The groups arrive before scanning turns off, and scanned is announced last.
        QCOMPARE(order, (QStringList { "scanning=1", "groups", "scanning=0", "scanned" }));
        QVERIFY(Sound::live().value(QStringLiteral("scan_done")));

        QStringList expectedTitles { QString() };
        for (const JunkRule& rule : Sweeper::rules())
            expectedTitles << rule.title << rule.title;
        QCOMPARE(titles, expectedTitles);
        qint64 total = 0;
        for (const JunkGroup& g : state.junkGroups())
            total += g.total();
        QCOMPARE(state.junkLive(), total);
        // One live change at the start and one per group.
        QCOMPARE(live.size(), 1 + state.junkGroups().size());
        QCOMPARE(state.junkGroups().size(), 11);
    }

    void cleaningNothingStillRuns()
    {
        AppState state;
        state.setMessage(QStringLiteral("earlier"));
        // The file is never created, so the cleaning has nothing to free.
        const QString vanished = JunkHome::path(QStringLiteral("Library/Caches/vanished"));
        state.setJunkGroups(
            { groupOf(QStringLiteral("caches"), { JunkItem(vanished, QStringLiteral("vanished"), 10, false) }) });
        QSignalSpy busy(&state, &AppState::busyChanged);
        state.cleanJunk();
        QVERIFY(state.busy());
        QTRY_VERIFY(!state.busy());
        // busy goes on and off once even when nothing is freed. No total, date, celebration or new
        // message follows.
        QCOMPARE(busy.size(), 2);
        QCOMPARE(Defaults::standard()->value(totalFreedKey).toLongLong(), qint64(0));
        QVERIFY(!state.celebrate());
        QCOMPARE(state.message(), QStringLiteral("earlier"));
        QTRY_VERIFY(state.junkGroups().isEmpty()); // pruned: the file is gone
        QVERIFY(!Defaults::standard()->contains(lastCleanKey));
    }

    // What the app moved to the Trash is what the junk scan offers to empty, and an entry
    // emptied for good takes its record with it.
    void oneTrash()
    {
        const QString file = TestEnv::writeFile(JunkHome::path(QStringLiteral("Downloads/thrown.bin")), "thrown");
        // Returns the path inside the Trash, and that path is what the scan must offer.
        const auto inTrash = Platform::moveToTrash(file);
        QVERIFY(inTrash);
        const QString record = Platform::trashInfoFolder() + QStringLiteral("/thrown.bin.trashinfo");
        QVERIFY(FS::exists(record));
        AppState state;
        state.scanJunk();
        QTRY_VERIFY_WITH_TIMEOUT(state.junkScanned(), 20000);
        QCOMPARE(state.junkGroups().size(), 1);
        const JunkGroup trash = state.junkGroups().first();
        QCOMPARE(trash.id, QStringLiteral("trash"));
        QCOMPARE(trash.items.size(), 1);
        QCOMPARE(trash.items.first().url, *inTrash);
        // Emptying the Trash deletes for good: the record goes too, and the item's size is added
        // to the freed total.
        state.cleanJunk();
        QTRY_VERIFY(!state.busy());
        QVERIFY(!FS::exists(*inTrash));
        QVERIFY(!FS::exists(record));
        QCOMPARE(state.totalFreed(), trash.items.first().size);
        QVERIFY(state.junkGroups().isEmpty());
    }

    void cleaningTheSelection()
    {
        JunkHome::build();
        // Any prompt is dismissed, so items that need an administrator stay.
        AdminRecorder dismissed(false);
        AppState state;
        state.setMessage(QStringLiteral("earlier"));
        state.addFreed(100);
        QList<JunkGroup> groups = Sweeper::scanJunk();
        JunkItem dangling(
            JunkHome::path(QStringLiteral("Library/Caches/dangling")), QStringLiteral("dangling"), 1, false);
        groups[0].items.append(dangling);
        qint64 freed = 0, trashed = 0;
        for (JunkGroup& g : groups) {
            for (JunkItem& i : g.items) {
                // In caches only com.example.tool is selected and in dotcache nothing is, while
                // every other group is selected whole. Sizes from permanent groups count as freed
                // and the rest as trashed.
                i.selected = g.id == QLatin1String("caches") ? i.name == QLatin1String("com.example.tool")
                                                             : g.id != QLatin1String("dotcache");
                if (i.selected)
                    (g.permanent ? freed : trashed) += i.size;
            }
        }
        state.setJunkGroups(groups);
        bool done = false;
        // Queued before cleanJunk, with an empty list. Both must finish, and they must not disturb
        // each other.
        state.perform({}, [&] { done = true; }); // a second run works on its own list
        state.cleanJunk();
        QTRY_VERIFY_WITH_TIMEOUT(!state.busy() && done, 20000);
        QTRY_COMPARE(state.totalFreed(), 100 + freed);

        QCOMPARE(Defaults::standard()->value(totalFreedKey).toLongLong(), 100 + freed);
        // The celebration splits the freed sizes (permanent groups) from the trashed sizes (the
        // other groups).
        QCOMPARE(state.celebrate(), (AppState::Celebration { freed, trashed }));
        QVERIFY(Defaults::lastClean(*Defaults::standard()));
        QVERIFY(Sound::live().value(QStringLiteral("clean")));
        QCOMPARE(state.message(), QStringLiteral("earlier"));
        QStringList left;
        for (const JunkGroup& g : state.junkGroups()) {
            for (const JunkItem& i : g.items)
                left << g.id + u'/' + i.name;
        }
        // The unselected remain, a dangling link among them: it still exists.
        QStringList expected { "caches/com.apple.Safari", "caches/dangling", "caches/" + JunkHome::latin1Name(),
            "caches/" + JunkHome::hostileName(), "dotcache/huggingface", "dotcache/pip" };
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
        // Files outside the junk folders must never be touched.
        QVERIFY(FS::exists(JunkHome::path(QStringLiteral("Documents/precious/letter.txt"))));
    }

    void failuresBecomeOneMessage()
    {
        AppState state;
        state.setMessage(QStringLiteral("earlier"));
        QSignalSpy messages(&state, &AppState::messageChanged);
        // A file where the Trash folder should be: nothing can be moved to the Trash.
        TestEnv::writeFile(JunkHome::path(QStringLiteral(".local/share/Trash")), "not a folder");
        const QString gone = TestEnv::writeFile(JunkHome::path(QStringLiteral("Downloads/gone.dmg")), "dmg");
        bool done = false;
        state.perform({ { gone, false, 10 } }, [&] { done = true; });
        QTRY_VERIFY(done);
        // Failures are gathered into one message naming the file, which replaces "earlier" with a
        // single messageChanged.
        QCOMPARE(state.message(), Cleaner::failureMessage({ QStringLiteral("gone.dmg") }));
        QCOMPARE(messages.size(), 1);
        QVERIFY(!state.celebrate());
    }
};

HALCYRA_TEST_MAIN_GUI(AppStateTest)
#include "tst_appstate.moc"
