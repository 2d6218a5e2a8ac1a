/*
 * Tests Cleaner, which deletes chosen entries or moves them to the Trash, and retries what the
 * user cannot remove through one administrator prompt that runs the root helper. Before each test,
 * a sample home is rebuilt with JunkHome. AdminRecorder records prompts and either dismisses them
 * or hands them to a RootService that runs them for real. Many tests run Cleaner::clean as an
 * unprivileged user inside TestEnv::asUnprivileged and carry its results back as QDataStream
 * bytes. The checks cover which paths may be retried, the exact helper line and standard input,
 * the freed and trashed totals, the failure names and messages, and that links, swapped folders
 * and guarded places are not followed or moved.
 */
#include "tests/support/TestEnv.h"

#include "tests/core/AdminPrompts.h"
#include "tests/core/JunkHome.h"
#include "tests/core/LinkedPlaces.h"

#include "core/Cleaner.h"
#include "core/FS.h"
#include "core/L.h"
#include "core/Shell.h"
#include "platform/PathCodec.h"
#include "platform/Process.h"
#include "platform/RootHelper.h"
#include "platform/SystemPaths.h"
#include "platform/Trash.h"
#include "platform/UniqueFd.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Absolute path of a path given relative to the sample home built by JunkHome.
QString home(const QString& relative)
{
    return JunkHome::path(relative);
}

// The Trash's files folder as the platform finds it; items moved to the Trash land directly inside
// it.
QString trash()
{
    return Platform::trashFilesFolder();
}

// The message Cleaner::failureMessage is expected to give: the translated sentence with the count,
// followed by the names exactly as passed.
QString failureText(int count, const QString& names)
{
    return LF("%ld itens não puderam ser removidos (em uso ou protegidos pelo sistema): ", count) + names;
}

// The uid that owns the path itself, not a link's target, since lstat is used; -1 when the path
// cannot be read.
int owner(const QString& path)
{
    struct stat st { };
    return ::lstat(Platform::encodePath(path).constData(), &st) == 0 ? int(st.st_uid) : -1;
}

} // namespace

class CleanerTest : public QObject {
    Q_OBJECT

    QString scratch;

private slots:
    // Runs before every test: it rebuilds the sample home, gives scratch a fresh empty folder, and
    // empties the fake system root, so no test sees another test's leftovers.
    void init()
    {
        JunkHome::build();
        scratch = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/scratch"));
        TestEnv::removeTree(TestEnv::systemRoot());
        QDir().mkpath(TestEnv::systemRoot());
    }
    void initTestCase()
    {
        // Found once, by root: the user the retries run as may not reach the build folder.
        QVERIFY(Platform::rootHelperProgram());
    }
    // Removes the sample home once all the tests have run.
    void cleanupTestCase() { JunkHome::clear(); }

    // Each path is paired with the place the administrator retry would act on after resolving
    // links in its folders.
    void retryTarget_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("target"); // empty: never retried
        QTest::newRow("a cache") << home("Library/Caches/x") << home("Library/Caches/x");
        QTest::newRow("a link itself is the target")
            << home("Library/Caches/link-to-documents") << home("Library/Caches/link-to-documents");
        QTest::newRow("in the Trash") << trash() + "/old" << trash() + "/old";
        QTest::newRow("an application") << Platform::systemPath("/Applications/Example.app")
                                        << Platform::systemPath("/Applications/Example.app");
        QTest::newRow("the user's application") << home("Applications/Tool.app") << home("Applications/Tool.app");
        QTest::newRow("a system cache") << Platform::systemPath("/Library/Caches/x") << "";
        QTest::newRow("outside") << "/usr/local/x"
                                 << "";
        QTest::newRow("the Library itself") << home("Library") << "";
        // A ".." in the path is refused, even when it would resolve back inside the Library.
        QTest::newRow("dot-dot") << home("Library/Caches/../Caches/x") << "";
        QTest::newRow("dot-dot out") << home("Library/../../../etc/x") << "";
        // Library/X is linked to a scratch folder below, so this path leads out of the Library and
        // is refused.
        QTest::newRow("through a link out of the Library") << home("Library/X/victim") << "";
        // Documents/lib-link links to the Library, so the target is the resolved path inside the
        // Library's Caches, not the path as given.
        QTest::newRow("through a link into the Library")
            << home("Documents/lib-link/Caches/y") << home("Library/Caches/y");
        // A relative path is refused outright.
        QTest::newRow("relative") << "Library/Caches/x"
                                  << "";
        // A parent folder that does not exist cannot be resolved, so nothing is retried.
        QTest::newRow("parent missing") << home("Library/Nothing/here/x") << "";
    }
    void retryTarget()
    {
        QFETCH(QString, path);
        QFETCH(QString, target);
        QDir().mkpath(home("Applications"));
        QDir().mkpath(trash());
        QDir().mkpath(Platform::systemPath("/Applications"));
        QDir().mkpath(Platform::systemPath("/Library/Caches"));
        QDir().mkpath(scratch + "/syslib");
        // The two links that the "through a link" rows rely on.
        QVERIFY(QFile::link(scratch + "/syslib", home("Library/X")));
        QVERIFY(QFile::link(home("Library"), home("Documents/lib-link")));
        // A refused path gives an empty optional, which value_or turns into the empty string the
        // table uses for "never retried".
        const auto found = Cleaner::retryTarget(path, Cleaner::currentPlaces().prefixes);
        QCOMPARE(found.value_or(QString()), target);
    }

    void commandLines()
    {
        const QString cache = QStringLiteral("/Users/user/Library/Caches/x");
        const QString log = QStringLiteral("/Users/user/Library/Logs/y.log");
        // A Trash name appends " <seconds>-<number>" to the item's name, so equal names in the
        // same second stay distinct: y.log at 1700000000 with number 0 gives "y.log 1700000000-0".
        const QString d
            = Cleaner::trashDestination(QStringLiteral("/Users/user/.Trash"), QStringLiteral("y.log"), 1700000000, 0);
        QCOMPARE(d, QStringLiteral("/Users/user/.Trash/y.log 1700000000-0"));
        QCOMPARE(Cleaner::trashDestination(QStringLiteral("/T"), QStringLiteral("y.log"), 1700000000, 1),
            QStringLiteral("/T/y.log 1700000000-1"));
        // A Mac's text.
        QCOMPARE(Cleaner::removeLine(cache),
            QStringLiteral("/usr/bin/chflags -R nouchg,noschg '/Users/user/Library/Caches/x' 2>/dev/null; "
                           "/bin/rm -rf '/Users/user/Library/Caches/x'"));
        // The move uses mv -n, so nothing already in the Trash is overwritten, and the chown to
        // 501 runs only if the move succeeded, because of the &&.
        QCOMPARE(Cleaner::trashLine(log, d, 501),
            QStringLiteral("/usr/bin/chflags -R nouchg,noschg '/Users/user/Library/Logs/y.log' 2>/dev/null; "
                           "/bin/mv -n '/Users/user/Library/Logs/y.log' '/Users/user/.Trash/y.log 1700000000-0' && "
                           "/usr/sbin/chown -R -h 501 '/Users/user/.Trash/y.log 1700000000-0'"));
        // A single quote inside a name closes the quoting, is escaped, and reopens it, as usual in
        // a shell: it's becomes 'it'\''s'.
        QCOMPARE(Cleaner::removeLine(QStringLiteral("/a/it's")),
            QStringLiteral("/usr/bin/chflags -R nouchg,noschg '/a/it'\\''s' 2>/dev/null; /bin/rm -rf '/a/it'\\''s'"));
        // This host's: the root helper with the folders that were checked and the items' names.
        const QList<Platform::RootOp> ops { Platform::RootOp::remove(QStringLiteral("/h/Library/Caches"), "x"),
            Platform::RootOp::moveToTrash(
                QStringLiteral("/h/Library/Logs"), "it's", QStringLiteral("/h/T"), "it's 1700000000-1", 501) };
        // The line names only the program; the list comes on its standard input, a zero byte
        // after each word, so that no number of items, nor any name, makes the line too long.
        const auto command = Shell::rootHelperCommand(ops);
        QVERIFY(command);
        QCOMPARE(command->line, Shell::q(*Platform::rootHelperProgram()) + QStringLiteral(" -"));
        QByteArray list;
        // Each operation is written as its kind and then its fields. remove takes the folder and
        // the name. trash takes the folder, the name, the Trash folder, the new name and the
        // owner.
        for (const char* word : { "remove", "/h/Library/Caches", "x", "trash", "/h/Library/Logs", "it's", "/h/T",
                 "it's 1700000000-1", "501" })
            list += QByteArray(word) + '\0';
        QCOMPARE(command->input, list);
    }

    void nothingToDo()
    {
        // AdminRecorder keeps every prompt's command; with no entries there is nothing to clean
        // and nothing may be asked.
        AdminRecorder admin(true);
        const Cleaner::Outcome outcome = Cleaner::clean({});
        QCOMPARE(outcome.freed, qint64(0));
        QCOMPARE(outcome.trashed, qint64(0));
        QVERIFY(outcome.failureNames.isEmpty());
        QVERIFY(admin.commands.isEmpty());
    }

    // Once the app quits, a clean begins no further entry and asks for no password: the junk
    // stays where it was, to be cleaned another time.
    void aStoppedCleanBeginsNothing()
    {
        const QString cache = home("Library/Caches/com.example.tool");
        const QString log = home("Library/Logs/app.log");
        AdminRecorder admin(true);
        // The quit flag is set before clean starts, so not even the first entry may be touched.
        const std::atomic<bool> quitting { true };
        // Each entry is path, whether to delete it (true) or trash it (false), and its size;
        // deletions count as freed and moves as trashed.
        const Cleaner::Outcome outcome = Cleaner::clean({ { cache, true, 1000 }, { log, false, 500 } }, &quitting);
        QCOMPARE(outcome.freed, qint64(0));
        QCOMPARE(outcome.trashed, qint64(0));
        QVERIFY(admin.commands.isEmpty());
        QVERIFY(FS::exists(cache) && FS::exists(log));
    }

    void deletingNeverFollowsLinks()
    {
        AdminRecorder admin(true);
        // Snapshot of the whole home before the clean, compared afterwards to find any change
        // outside the chosen items.
        const auto before = JunkHome::snapshot(TestEnv::home());
        const QStringList chosen { home("Library/Caches/com.example.tool"), home("Library/Caches/link-to-documents"),
            home("Library/Caches/dangling"), home(".cache/precious-link"),
            home("Library/Caches/") + JunkHome::hostileName(), home("Library/Caches/") + JunkHome::latin1Name() };
        QList<Cleaner::Entry> entries;
        qint64 sizes = 0;
        for (const QString& path : chosen) {
            // Each size is one more than measured, so a matching freed total shows the given sizes
            // are summed rather than measured again.
            entries.append({ path, true, FS::size(path) + 1 });
            sizes += FS::size(path) + 1;
        }
        const Cleaner::Outcome outcome = Cleaner::clean(entries);
        QVERIFY2(outcome.failureNames.isEmpty(), qPrintable(outcome.failureNames.join(u',')));
        QCOMPARE(outcome.freed, sizes);
        QCOMPARE(outcome.trashed, qint64(0));
        QVERIFY(admin.commands.isEmpty());
        for (const QString& path : chosen)
            QVERIFY2(!FS::exists(path), qPrintable(path));
        // changesBesides lists every difference in the home except at the chosen paths, so
        // anything deleted through a link would show up here.
        const QStringList changes = JunkHome::changesBesides(before, JunkHome::snapshot(TestEnv::home()), chosen);
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(u'\n')));
        QVERIFY(!FS::exists(home("Library/Caches/pwned")) && !FS::exists(QDir::currentPath() + "/pwned"));
    }

    void trashingMovesLinksAsLinks()
    {
        const auto before = JunkHome::snapshot(TestEnv::home());
        const QStringList chosen { home("Downloads/setup.DMG"), home("Library/Caches/link-to-documents"),
            home("Library/Caches/") + JunkHome::hostileName() };
        const Cleaner::Outcome outcome
            = Cleaner::clean({ { chosen[0], false, 100 }, { chosen[1], false, 10 }, { chosen[2], false, 1 } });
        QVERIFY(outcome.failureNames.isEmpty());
        QCOMPARE(outcome.trashed, qint64(111));
        QCOMPARE(outcome.freed, qint64(0));
        // The link itself is in the Trash as a link, not as a copy of what it points to.
        QVERIFY(QFileInfo(trash() + "/link-to-documents").isSymLink());
        QVERIFY(FS::exists(trash() + u'/' + JunkHome::hostileName() + "/data"));
        // The Trash folder is left out of the comparison, since the moves fill it.
        const QStringList changes = JunkHome::changesBesides(
            before, JunkHome::snapshot(TestEnv::home()), chosen + QStringList { home(".local/share/Trash") });
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(u'\n')));
    }

    void aFailedTrashInTheTrashIsDeletedAndCountsAsFreed()
    {
        // The item is first put in the Trash, with its .trashinfo record, and then chosen for
        // trashing again.
        const auto moved = Platform::moveToTrash(home("Downloads/notes"));
        QVERIFY(moved);
        const QString info = Platform::trashInfoFolder() + "/notes.trashinfo";
        QVERIFY(FS::exists(info));
        AdminRecorder admin(true);
        const Cleaner::Outcome outcome = Cleaner::clean({ { *moved, false, 4096 } });
        const auto command = Shell::rootHelperCommand({ Platform::RootOp::remove(trash(), QStringLiteral("notes")) });
        // Trashing an item already in the Trash becomes a deletion. The one recorded prompt must
        // be exactly the helper command removing notes from the Trash folder, with its matching
        // standard input.
        QCOMPARE(admin.commands, QList<QByteArray> { Platform::encodePath(command->line) });
        QCOMPARE(admin.inputs, QList<QByteArray> { command->input });
        QCOMPARE(outcome.freed, qint64(4096));
        QCOMPARE(outcome.trashed, qint64(0));
        QVERIFY(outcome.failureNames.isEmpty());
        QVERIFY(!FS::exists(*moved));
        // The record of the deleted item must be gone too, not left behind as an orphan.
        QVERIFY(!FS::exists(info));
    }

    // Up to six names are listed, joined by ", "; with a seventh the list stops after the sixth
    // name, marked by an ellipsis.
    void failureMessages_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("names");
        QTest::newRow("one") << 1 << "gone-1";
        QTest::newRow("six") << 6 << "gone-1, gone-2, gone-3, gone-4, gone-5, gone-6";
        QTest::newRow("seven") << 7 << "gone-1, gone-2, gone-3, gone-4, gone-5, gone-6…";
    }
    void failureMessages()
    {
        QFETCH(int, count);
        QFETCH(QString, names);
        AdminRecorder admin(true);
        QList<Cleaner::Entry> entries;
        // Files are made in scratch by the test's own user; even indexes are deleted and odd ones
        // trashed, so both ways of cleaning fail.
        for (int i = 1; i <= count; ++i)
            entries.append({ TestEnv::writeFile(scratch + QStringLiteral("/gone-%1").arg(i), "x"), i % 2 == 0, 10 });
        // The user may not remove what root keeps in root's own folder.
        const auto result = TestEnv::asUnprivileged([&] {
            const Cleaner::Outcome outcome = Cleaner::clean(entries);
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << admin.commands << Cleaner::failureMessage(outcome.failureNames);
            return bytes;
        });
        QVERIFY(result.has_value());
        QList<QByteArray> commands;
        QString message;
        QDataStream in(*result);
        in >> commands >> message;
        QVERIFY(commands.isEmpty()); // outside every place a retry may act in
        QCOMPARE(message, failureText(count, names));
    }

    // An item gone between the scan and the cleaning (an app clearing its own cache) is
    // neither retried behind a password prompt nor counted, and is no failure either.
    void aVanishedItemIsNeitherRetriedNorCounted()
    {
        AdminRecorder admin(true);
        // None of these paths exist: a cache to delete, a log to trash, and an entry inside the
        // Trash itself.
        const Cleaner::Outcome outcome = Cleaner::clean({ { home("Library/Caches/vanished"), true, 5000 },
            { home("Library/Logs/vanished.log"), false, 700 }, { trash() + "/vanished", true, 90 } });
        QVERIFY(admin.commands.isEmpty());
        QCOMPARE(outcome.freed, qint64(0));
        QCOMPARE(outcome.trashed, qint64(0));
        QVERIFY(outcome.failureNames.isEmpty());
    }

    // A move of a place the cleaner must never offer is refused, whichever way a link leads
    // there and whoever asks: nothing moves, the name is a failure, and nothing goes behind the
    // password. Its neighbours move.
    void guardedPlacesNeverMove_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("guarded");
        QTest::addColumn<int>("setting");
        // LinkedPlaces::cases gives each place's path, whether it is guarded, and the setting its
        // scene needs; the setting travels through the row as an int.
        for (const LinkedPlaces::Case& place : LinkedPlaces::cases())
            QTest::newRow(place.name) << place.path << place.guarded << int(place.setting);
    }
    void guardedPlacesNeverMove()
    {
        QFETCH(QString, path);
        QFETCH(bool, guarded);
        QFETCH(int, setting);
        const LinkedPlaces::Scene scene { LinkedPlaces::Setting(setting) };
        // Some settings need a mounted volume, so the scene may not be ready; the row is then
        // skipped.
        if (!scene.ready())
            QSKIP("mounting a volume needs root");
        // real is the path with its folder resolved through links and its last name kept, so
        // existence is checked where the item truly is.
        const QString real
            = FS::resolved(path.section(u'/', 0, -2)).value_or(QString()) + u'/' + path.section(u'/', -1);
        // The Trash's listing before the clean, so a refused move can be shown to have left it
        // exactly as it was.
        const QStringList inTrash = QDir(trash()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        AdminRecorder admin(true);
        const Cleaner::Outcome outcome = Cleaner::clean({ { path, false, 100 } });
        QVERIFY(admin.commands.isEmpty());
        QCOMPARE(FS::exists(real), guarded);
        QCOMPARE(outcome.trashed, qint64(guarded ? 0 : 100));
        // A refused move reports only the item's last name as a failure; an allowed move reports
        // none.
        QCOMPARE(outcome.failureNames, guarded ? QStringList { path.section(u'/', -1) } : QStringList());
        if (guarded)
            QCOMPARE(QDir(trash()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), inTrash);
    }

    // Granted, the retry does its work for real: what the user could not delete is gone, what
    // the user could not move is in the user's Trash, given back, with its record; both count.
    // Also where the Trash is reached through a link (a home folder that is one).
    void aGrantedRetry_data()
    {
        QTest::addColumn<bool>("linkedHome");
        QTest::newRow("plain") << false;
        QTest::newRow("the data folder reached through a link") << true;
    }
    void aGrantedRetry()
    {
        QFETCH(bool, linkedHome);
        // The user's own Trash, as on any desktop.
        const QString dataHome = TestEnv::home() + QStringLiteral("/.local/share");
        TestEnv::removeTree(dataHome + QStringLiteral("/Trash"));
        // The data folder is handed to uid 65534, the owner the trashed item is expected to have
        // below; the scope guard gives it back to root.
        QCOMPARE(::chown(Platform::encodePath(dataHome).constData(), 65534, 65534), 0);
        const QString linked = scratch + QStringLiteral("/linked-home");
        if (linkedHome) {
            QVERIFY(QFile::link(TestEnv::home(), linked));
            // XDG_DATA_HOME points through the link, so the Trash is reached by a path that has a
            // link in it.
            qputenv("XDG_DATA_HOME", Platform::encodePath(linked + QStringLiteral("/.local/share")));
        }
        // Undoes the ownership change and resets XDG_DATA_HOME even when a check fails and the
        // test returns early.
        const auto restore = qScopeGuard([&] {
            ::chown(Platform::encodePath(dataHome).constData(), 0, 0);
            qputenv("XDG_DATA_HOME", Platform::encodePath(dataHome));
        });
        const QString cache = home("Library/Caches/com.example.tool");
        const QString log = home("Library/Logs/app.log");

        // RootService runs the helper for real, and AdminRecorder's callback hands each prompt's
        // command and input to it, so the prompt is granted.
        RootService root;
        AdminRecorder admin(
            [&root](const QByteArray& command, const QByteArray& input) { return root.run(command, input); });
        const auto result = TestEnv::asUnprivileged([&] {
            const Cleaner::Outcome outcome = Cleaner::clean({ { cache, true, 1000 }, { log, false, 500 } });
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint64(admin.commands.size()) << outcome.freed << outcome.trashed << outcome.failureNames;
            return bytes;
        });
        QVERIFY(result.has_value());
        qint64 prompts = 0, freed = 0, trashed = 0;
        QStringList failures;
        QDataStream in(*result);
        in >> prompts >> freed >> trashed >> failures;
        // Both items go through a single prompt: the deletion counts 1000 as freed and the move
        // counts 500 as trashed.
        QCOMPARE(prompts, qint64(1));
        QCOMPARE(freed, qint64(1000));
        QCOMPARE(trashed, qint64(500));
        QVERIFY(failures.isEmpty());
        QVERIFY(!FS::exists(cache) && !FS::exists(log));
        const QStringList entries = QDir(trash()).entryList(QDir::Files);
        QCOMPARE(entries.size(), 1);
        // The Trash name starts with the item's name and a space, followed by the seconds and the
        // number.
        QVERIFY(entries.first().startsWith(QStringLiteral("app.log ")));
        // The moved item belongs to uid 65534, the owner given to the data folder above, and not
        // to root.
        QCOMPARE(owner(trash() + u'/' + entries.first()), 65534);
        QFile record(Platform::trashInfoFolder() + u'/' + entries.first() + QStringLiteral(".trashinfo"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        // The .trashinfo record holds the original path, percent-encoded with slashes kept, on a
        // Path= line of its own.
        QVERIFY(record.readAll().contains("\nPath=" + Platform::encodePath(log).toPercentEncoding("/") + '\n'));
    }

    // Any number of retried items, with names of any length, goes through one prompt: 400 items
    // whose operations take far more than the 128 KiB one argument may hold.
    void manyLongNamedItemsInOnePrompt()
    {
        const QString dataHome = TestEnv::home() + QStringLiteral("/.local/share");
        TestEnv::removeTree(dataHome + QStringLiteral("/Trash"));
        QCOMPARE(::chown(Platform::encodePath(dataHome).constData(), 65534, 65534), 0);
        const auto restore = qScopeGuard([&] { ::chown(Platform::encodePath(dataHome).constData(), 0, 0); });
        QList<Cleaner::Entry> entries;
        qint64 operations = 0;
        for (int i = 0; i < 400; ++i) {
            // Long, yet short enough for the Trash's " <seconds>-<number>" to fit in a name.
            const QString name = QString(200, QChar(u'a' + i % 26)) + QString::number(i);
            const QString path = TestEnv::writeFile(home("Library/Caches/") + name, "root's");
            // Even indexes are deleted and odd ones trashed, 200 of each, every entry sized 1.
            entries.append({ path, i % 2 == 0, 1 });
            // Estimate of the bytes the operations take: the path, plus the Trash folder, the name
            // and 16 more for each trashed item.
            operations += path.size() + (i % 2 == 0 ? 0 : trash().size() + name.size() + 16);
        }
        // The estimate must exceed 128 KiB, so the list could not have been passed as a single
        // argument.
        QVERIFY(operations > 128 * 1024);

        RootService root;
        AdminRecorder admin(
            [&root](const QByteArray& command, const QByteArray& input) { return root.run(command, input); });
        const auto result = TestEnv::asUnprivileged([&] {
            const Cleaner::Outcome outcome = Cleaner::clean(entries);
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint64(admin.commands.size()) << outcome.freed << outcome.trashed << outcome.failureNames;
            return bytes;
        });
        QVERIFY(result.has_value());
        qint64 prompts = 0, freed = 0, trashed = 0;
        QStringList failures;
        QDataStream in(*result);
        in >> prompts >> freed >> trashed >> failures;
        // One prompt for all 400 items, so 200 freed and 200 trashed, with a file and a record in
        // the Trash for each trashed item.
        QCOMPARE(prompts, qint64(1));
        QCOMPARE(failures, QStringList());
        QCOMPARE(freed, qint64(200));
        QCOMPARE(trashed, qint64(200));
        for (const Cleaner::Entry& entry : entries)
            QVERIFY(!FS::exists(entry.url));
        QCOMPARE(QDir(trash()).entryList(QDir::Files).size(), 200);
        QCOMPARE(QDir(Platform::trashInfoFolder()).entryList(QDir::Files).size(), 200);
    }

    // Between the check and the administrator's run, a process of the user swaps a folder the
    // command names for a link to another folder holding the same names. Run for real as root,
    // the command must act on the folders that were checked or not at all: nothing outside the
    // chosen item changes, and nothing of root's moves into the user's Trash.
    void aFolderSwappedBeforeTheRunIsNeverFollowed_data()
    {
        QTest::addColumn<QString>("swapped"); // the folder swapped for a link, from the home
        QTest::addColumn<QString>("chosen"); // the item cleaned, from the home
        QTest::addColumn<bool>("permanent");
        QTest::newRow("the item's folder, deleting") << "Library/Caches"
                                                     << "Library/Caches/com.example.tool" << true;
        QTest::newRow("the item's folder, trashing") << "Library/Logs"
                                                     << "Library/Logs/app.log" << false;
        QTest::newRow("a folder above it") << "Library"
                                           << "Library/Caches/com.example.tool" << true;
        QTest::newRow("the Trash folder") << ".local/share/Trash/files"
                                          << "Library/Logs/app.log" << false;
    }
    void aFolderSwappedBeforeTheRunIsNeverFollowed()
    {
        QFETCH(QString, swapped);
        QFETCH(QString, chosen);
        QFETCH(bool, permanent);
        // Root's own folder elsewhere, holding what the swapped folder held, under its names.
        const QString victim = scratch + QStringLiteral("/victim");
        // The chosen item and a blob inside the example cache get a twin in victim, at the same
        // path relative to the swapped folder, whenever they lie below that folder. A chosen item
        // that is to be deleted becomes a folder holding secret.
        for (const QString& name : { chosen, QStringLiteral("Library/Caches/com.example.tool/blob") }) {
            // mid(swapped.size() + 1) drops the swapped folder and its slash: with swapped
            // "Library" and name "Library/Caches/com.example.tool", inVictim is victim +
            // "/Caches/com.example.tool".
            const QString inVictim = victim + u'/' + name.mid(swapped.size() + 1);
            if (name.startsWith(swapped + u'/'))
                TestEnv::writeFile(inVictim + (name == chosen && permanent ? "/secret" : ""), "root only");
        }
        // victim may still not exist, as in the Trash-folder row; it is made in any case and
        // closed to all but its owner.
        QDir().mkpath(victim);
        ::chmod(Platform::encodePath(victim).constData(), 0700);

        // The check and the prompt, as the user; the prompt is dismissed and its command kept.
        AdminRecorder admin(false);
        const auto result = TestEnv::asUnprivileged([&] {
            (void)Cleaner::clean({ { home(chosen), permanent, 1000 } });
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << admin.commands.value(0) << admin.inputs.value(0);
            return bytes;
        });
        QVERIFY(result.has_value());
        QByteArray command, input;
        QDataStream in(*result);
        in >> command >> input;
        // Though dismissed, the prompt must have been recorded with its command.
        QVERIFY(!command.isEmpty());

        // The swap, then the administrator's run of that very command, for real.
        const QString real = home(swapped) + QStringLiteral(".real");
        // The real folder is kept under a ".real" name, and a link to victim takes its place.
        QVERIFY(QFile::rename(home(swapped), real));
        QVERIFY(QFile::link(victim, home(swapped)));
        // The snapshot covers the whole test root, so changes in victim and in scratch count too.
        const auto before = JunkHome::snapshot(TestEnv::root());
        const Platform::ProcessResult run = AdminRecorder::runHere(command, input);
        QVERIFY(run.started);
        // Where the chosen item sits after the rename, for example home("Library/Caches") +
        // ".real/com.example.tool" in the first row.
        const QString chosenNow = real + chosen.mid(swapped.size());
        // Only the chosen item in its real folder and a renamed Trash may change: the helper acts
        // on the checked folders or not at all.
        const QStringList changes = JunkHome::changesBesides(
            before, JunkHome::snapshot(TestEnv::root()), { chosenNow, trash() + QStringLiteral(".real") });
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(u'\n')));
        // The helper's output gives one result per operation; the single one must report failure
        // with ELOOP, the errno for a symbolic link met where none may be followed.
        const QList<Platform::RootResult> results = Platform::rootHelperResults(QString::fromUtf8(run.out), 1);
        QVERIFY(!results[0].done);
        QCOMPARE(results[0].error, ELOOP);
    }

    void theAdministratorRetryActsOnlyOnResolvedPlaces()
    {
        // The user owns one cache, holding a folder the user cannot open; root owns the rest.
        const QString mine = home("Library/Caches/mine");
        TestEnv::writeFile(mine + "/a/file", QByteArray(5000, 'a'));
        TestEnv::writeFile(mine + "/locked/file", QByteArray(5000, 'l'));
        // Only mine, a, and a's file go to uid 65534; locked and its file stay root's, and locked
        // is closed to others.
        for (const QString& path : { mine, mine + "/a", mine + "/a/file" })
            QVERIFY(::lchown(Platform::encodePath(path).constData(), 65534, 65534) == 0);
        ::chmod(Platform::encodePath(mine + "/locked").constData(), 0700);
        // A link that makes a system folder look like part of the Library.
        TestEnv::writeFile(scratch + "/syslib/victim", "system file");
        QVERIFY(QFile::link(scratch + "/syslib", home("Library/X")));
        TestEnv::writeFile(Platform::systemPath("/Library/Caches/sys/file"), "system cache");
        QDir().mkpath(trash());

        // A mix of entries: cache and log items to retry, a path through the Library/X link, a
        // link, the hostile and Latin-1 names, a path with "..", a system cache, and mine.
        const QStringList entryPaths { home("Library/Caches/com.example.tool"), home("Library/Logs/app.log"),
            home("Library/X/victim"), home("Library/Caches/link-to-documents"),
            home("Library/Caches/") + JunkHome::hostileName(), home("Library/Caches/") + JunkHome::latin1Name(),
            home("Library/../Library/Caches/com.apple.Safari"), Platform::systemPath("/Library/Caches/sys"), mine };
        // true deletes and false trashes, in the same order as the paths above.
        const QList<bool> permanent { true, false, true, true, true, false, true, true, true };
        QList<Cleaner::Entry> entries;
        for (int i = 0; i < entryPaths.size(); ++i)
            entries.append({ entryPaths[i], permanent[i], 1000 + i });
        const auto before = JunkHome::snapshot(TestEnv::root());

        AdminRecorder admin(false);
        const auto result = TestEnv::asUnprivileged([&] {
            const Cleaner::Outcome outcome = Cleaner::clean(entries);
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << admin.commands << admin.inputs << outcome.failureNames << outcome.freed << outcome.trashed;
            return bytes;
        });
        QVERIFY(result.has_value());
        QList<QByteArray> commands, inputs;
        QStringList failures;
        qint64 freed = -1, trashed = -1;
        QDataStream in(*result);
        in >> commands >> inputs >> failures >> freed >> trashed;

        // The dismissed prompt leaves everything where it was, but the user's own part.
        QStringList names;
        for (const QString& path : entryPaths)
            names << path.section(u'/', -1);
        // Every entry fails, mine included, even though the user could delete part of it; each
        // failure is the last name of its path.
        QCOMPARE(failures, names);
        QCOMPARE(freed + trashed, qint64(0));
        // The part of mine the user could delete is gone before the prompt; the part only root can
        // reach is still there.
        QVERIFY(!FS::exists(mine + "/a"));
        QVERIFY(FS::exists(mine + "/locked/file"));

        QCOMPARE(commands.size(), 1);
        QCOMPARE(inputs.size(), 1);
        const QString list = Platform::decodePath(inputs[0]);
        // (A regular expression would refuse the subject: it is not valid UTF-16.)
        const qsizetype at = list.indexOf(QStringLiteral("app.log ")) + 8;
        // s is the seconds stamp in the Trash names, read from between "app.log " and the next
        // '-'.
        const QString s = list.mid(at, list.indexOf(u'-', at) - at);
        QVERIFY2(!s.isEmpty(), qPrintable(list));
        // Numbered among all the retried entries.
        const QString logInTrash = trash() + "/app.log " + s + "-1";
        // The numbering is zero-based among the retried entries: the log is the second, so -1, and
        // the Latin-1 name the fifth, so -4.
        const QString latinInTrash = trash() + u'/' + JunkHome::latin1Name() + u' ' + s + "-4";
        using Platform::RootOp;
        const QString caches = home("Library/Caches");
        // Only six entries are retried. X/victim, the ".." path and the system cache are refused
        // before the prompt, as the retryTarget table also expects.
        const auto expected = Shell::rootHelperCommand({ RootOp::remove(caches, QStringLiteral("com.example.tool")),
            RootOp::moveToTrash(
                home("Library/Logs"), QStringLiteral("app.log"), trash(), logInTrash.section(u'/', -1), 65534),
            RootOp::remove(caches, QStringLiteral("link-to-documents")),
            RootOp::remove(caches, JunkHome::hostileName()),
            RootOp::moveToTrash(caches, JunkHome::latin1Name(), trash(), latinInTrash.section(u'/', -1), 65534),
            RootOp::remove(caches, QStringLiteral("mine")) });
        QVERIFY(expected);
        QCOMPARE(Platform::decodePath(commands[0]), expected->line);
        QCOMPARE(inputs[0], expected->input);

        // Now grant it: run exactly that line as the administrator would.
        const Platform::ProcessResult run = AdminRecorder::runHere(commands[0], inputs[0]);
        QVERIFY(run.started);
        // What the granted run may change: the six retried items, mine included, and the two new
        // Trash entries.
        const QStringList acted { entryPaths[0], entryPaths[1], entryPaths[3], entryPaths[4], entryPaths[5], mine,
            logInTrash, latinInTrash };
        // Indexes 0, 1, 3, 4, 5 and 8 are the retried entries, which must all be gone.
        for (int i : { 0, 1, 3, 4, 5, 8 })
            QVERIFY2(!FS::exists(entryPaths[i]), qPrintable(entryPaths[i]));
        QVERIFY(FS::exists(logInTrash) && FS::exists(latinInTrash + "/data"));
        QCOMPARE(owner(logInTrash), 65534);
        QCOMPARE(owner(latinInTrash + "/data"), 65534);
        // The system file behind Library/X and the document behind the link must both survive the
        // root run.
        QVERIFY(FS::exists(scratch + "/syslib/victim"));
        QVERIFY(FS::exists(home("Documents/precious/letter.txt")));
        const QStringList changes = JunkHome::changesBesides(before, JunkHome::snapshot(TestEnv::root()), acted);
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(u'\n')));
    }
};

// Supplies main for this test object, in the core variant.
HALCYRA_TEST_MAIN_CORE(CleanerTest)
#include "tst_cleaner.moc"
