/*
 * Exercises the Trash: moving items into the home Trash with their records, two items of the same
 * name, links, names that are not UTF-8, the privacy of the Trash folders, items on another
 * mounted volume, records for entries moved in by something else, Trash folders that must stay
 * put, and refusals. Before each test, init removes the home's .local/share and makes a fresh
 * scratch folder, so every test begins without a Trash. The helpers look at the disk through lstat
 * on encoded paths, so links are examined themselves and names keep their exact bytes. Tests that
 * mount a volume need root and are skipped without it.
 */
#include "tests/core/LinkedPlaces.h"
#include "tests/support/TestEnv.h"

#include "platform/PathCodec.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat does not follow links, so a dangling link still counts as existing.
bool exists(const QString& path)
{
    struct stat st { };
    return ::lstat(Platform::encodePath(path).constData(), &st) == 0;
}

// Only fits entries of the home Trash: the record is the entry's file name plus .trashinfo in the
// home info folder.
QString infoFor(const QString& pathInTrash)
{
    return Platform::trashInfoFolder() + u'/' + QFileInfo(pathInTrash).fileName() + QStringLiteral(".trashinfo");
}

// Gives the permission bits including setuid, setgid and sticky, for example 0700 for a private
// folder, or -1 when nothing is there.
int modeOf(const QString& path)
{
    struct stat st { };
    return ::lstat(Platform::encodePath(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The bytes of the path a record says the item came from, a relative one taken from `topdir`.
QByteArray recordedPath(const QString& info, const QString& topdir)
{
    // Byte-exact: the record's name need not be UTF-8.
    const int fd = ::open(Platform::encodePath(info).constData(), O_RDONLY | O_CLOEXEC);
    // The markers do not start with '/', so they never match the absolute path a test compares
    // against, and the failure shows what was missing.
    if (fd < 0)
        return "(no record)";
    // A single read of at most 4096 bytes; that is enough for the short records written here.
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    // A failed or empty read gives an empty buffer, which ends in "(no path)".
    for (const QByteArray& line : QByteArray(buffer, n > 0 ? n : 0).split('\n')) {
        if (!line.startsWith("Path="))
            continue;
        // Skips "Path=" and decodes the percent escapes; for example "dir/pct%2541" with topdir /v
        // gives "/v/dir/pct%41".
        const QByteArray path = QByteArray::fromPercentEncoding(line.mid(5));
        return path.startsWith('/') ? path : Platform::encodePath(topdir) + '/' + path;
    }
    return "(no path)";
}

} // namespace

// scratch is a fresh folder under the home's Downloads, made again before each test.
class TrashTest : public QObject {
    Q_OBJECT

    QString scratch;

private slots:
    // Qt runs init before each test function, so each move starts with the data folder missing.
    void init()
    {
        TestEnv::removeTree(TestEnv::home() + QStringLiteral("/.local/share"));
        scratch = TestEnv::freshFolder(TestEnv::home() + QStringLiteral("/Downloads"));
    }

    void folders()
    {
        QCOMPARE(Platform::trashFilesFolder(), TestEnv::home() + QStringLiteral("/.local/share/Trash/files"));
        QCOMPARE(Platform::trashInfoFolder(), TestEnv::home() + QStringLiteral("/.local/share/Trash/info"));
    }

    // The record must begin with its header, hold the full original path percent-encoded with '/'
    // left as it is, and carry a deletion date.
    void movesWithRecordEvenWhenTheDataFolderIsMissing()
    {
        QVERIFY(!QFileInfo::exists(TestEnv::home() + QStringLiteral("/.local/share")));
        const QString file = TestEnv::writeFile(scratch + QStringLiteral("/setup.dmg"), "dmg");
        const auto where = Platform::moveToTrash(file);
        QVERIFY(where.has_value());
        QCOMPARE(*where, Platform::trashFilesFolder() + QStringLiteral("/setup.dmg"));
        QVERIFY(!exists(file));
        QFile info(infoFor(*where));
        QVERIFY(info.open(QIODevice::ReadOnly));
        const QByteArray record = info.readAll();
        QVERIFY(record.startsWith("[Trash Info]\nPath="));
        QVERIFY(record.contains("Path=" + Platform::encodePath(file).toPercentEncoding("/") + '\n'));
        QVERIFY(record.contains("\nDeletionDate="));
    }

    // The second item of the same name gets its own entry and record, and the first entry still
    // holds "1", so nothing was overwritten.
    void sameNameTwiceGetsTwoEntries()
    {
        const QString first = TestEnv::writeFile(scratch + QStringLiteral("/a.pkg"), "1");
        const auto one = Platform::moveToTrash(first);
        const QString second = TestEnv::writeFile(scratch + QStringLiteral("/a.pkg"), "2");
        const auto two = Platform::moveToTrash(second);
        QVERIFY(one && two);
        QVERIFY(*one != *two);
        QFile kept(*one);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("1"));
        QVERIFY(QFileInfo::exists(infoFor(*two)));
    }

    // The link itself is moved and its target stays; a dangling link can be moved too, since only
    // the link is examined.
    void linkMovesAsTheLink()
    {
        const QString target = TestEnv::writeFile(scratch + QStringLiteral("/target"), "keep");
        QVERIFY(QFile::link(target, scratch + QStringLiteral("/link")));
        const auto where = Platform::moveToTrash(scratch + QStringLiteral("/link"));
        QVERIFY(where.has_value());
        QVERIFY(QFileInfo(*where).isSymLink());
        QVERIFY(QFileInfo::exists(target));

        QVERIFY(QFile::link(scratch + QStringLiteral("/nowhere"), scratch + QStringLiteral("/dangling")));
        QVERIFY(Platform::moveToTrash(scratch + QStringLiteral("/dangling")).has_value());
    }

    // The byte 0xe9 on its own is not UTF-8, so the name is built from raw bytes through
    // decodePath and must survive the round trip; forgetTrashEntry then leaves no record.
    void nameThatIsNotUtf8()
    {
        const QString name = Platform::decodePath(Platform::encodePath(scratch) + "/r\xe9sum\xe9.iso");
        TestEnv::writeFile(name, "iso");
        QVERIFY(exists(name));
        const auto where = Platform::moveToTrash(name);
        QVERIFY(where.has_value());
        QVERIFY(exists(*where));
        QVERIFY(!exists(name));
        Platform::forgetTrashEntry(*where);
        QVERIFY(!exists(infoFor(*where)));
    }

    // Nobody else may list what the user threw away.
    void trashFoldersArePrivate()
    {
        // The optional result converts to true only when the move happened.
        QVERIFY(Platform::moveToTrash(TestEnv::writeFile(scratch + QStringLiteral("/a"), "a")));
        const QString trash = TestEnv::home() + QStringLiteral("/.local/share/Trash");
        for (const QString& folder : { trash, Platform::trashFilesFolder(), Platform::trashInfoFolder() })
            QCOMPARE(modeOf(folder), 0700);
    }

    // An item on another volume goes to that volume's own Trash, written as the home one is: a
    // record that gives back the exact name, whatever bytes it holds, in folders only the user
    // may open; never through a Trash folder another user prepared.
    void itemsOnAnotherVolume_data()
    {
        // An empty trash folder means the move is refused and the item stays; %1 is replaced by
        // the user's uid.
        QTest::addColumn<QString>("prepared"); // what the volume holds before
        QTest::addColumn<QString>("trashFolder"); // where the items go, from the volume's top
        QTest::newRow("nothing") << ""
                                 << ".Trash-%1";
        QTest::newRow("a shared .Trash") << "shared"
                                         << ".Trash/%1";
        // A shared .Trash counts only with the sticky bit, so the per-user .Trash-uid is used
        // instead.
        QTest::newRow("a .Trash without the sticky bit") << "notSticky"
                                                         << ".Trash-%1";
        QTest::newRow("a .Trash that is a link") << "linked"
                                                 << ".Trash-%1";
        // A .Trash-uid owned by another user makes the move fail outright rather than fall back to
        // some other folder.
        QTest::newRow("another user's .Trash-uid") << "stolen"
                                                   << "";
        // Whoever owns a shared .Trash could swap the user's folder in it for a link to his own
        // between the check and the move: only root's, or the volume owner's, is trusted.
        QTest::newRow("a shared .Trash of another user") << "othersShared"
                                                         << ".Trash-%1";
        // A shared .Trash owned by the volume's owner is accepted, unlike one owned by any other
        // user.
        QTest::newRow("a shared .Trash of the volume's owner") << "ownersShared"
                                                               << ".Trash/%1";
        // The user's own folder in .Trash being open to others sends the items to .Trash-uid
        // instead.
        QTest::newRow("the user's folder in .Trash open to others") << "openInShared"
                                                                    << ".Trash-%1";
        // The user's own .Trash-uid being open to others makes the move fail outright.
        QTest::newRow("a .Trash-uid open to others") << "openOwn"
                                                     << "";
    }
    void itemsOnAnotherVolume()
    {
        QFETCH(QString, prepared);
        QFETCH(QString, trashFolder);
        if (::geteuid() != 0)
            QSKIP("mounting a volume needs root");
        const QString volume = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/volume"));
        const QByteArray at = Platform::encodePath(volume);
        // The tmpfs is made writable by everyone so that the unprivileged user can create the
        // Trash at its top.
        if (::mount("halcyra-test", at.constData(), "tmpfs", 0, "size=4m,mode=0777") != 0)
            QSKIP("this machine does not let the test mount");
        // A lazy detach unmounts the volume even when a check fails halfway.
        const auto unmount = qScopeGuard([&] { ::umount2(at.constData(), MNT_DETACH); });
        // The expected folders are named with this uid, so the moves below must run as this user.
        const uid_t uid = 65534;
        // chmod follows mkdir because the umask can strip bits, including the sticky bit, from the
        // mode given to mkdir.
        if (prepared == QLatin1String("shared") || prepared == QLatin1String("notSticky"))
            QCOMPARE(::mkdir((at + "/.Trash").constData(), prepared == QLatin1String("shared") ? 01777 : 0777), 0);
        if (prepared == QLatin1String("shared") || prepared == QLatin1String("notSticky"))
            QCOMPARE(::chmod((at + "/.Trash").constData(), prepared == QLatin1String("shared") ? 01777 : 0777), 0);
        if (prepared == QLatin1String("linked")) {
            // The target is sticky and open to all, so only the fact that .Trash is a link can
            // make it unacceptable.
            QDir().mkpath(volume + QStringLiteral("/elsewhere"));
            ::chmod((at + "/elsewhere").constData(), 01777);
            QVERIFY(QFile::link(volume + QStringLiteral("/elsewhere"), volume + QStringLiteral("/.Trash")));
        }
        if (prepared == QLatin1String("stolen")) {
            const QByteArray theirs = at + "/.Trash-" + QByteArray::number(uid);
            QCOMPARE(::mkdir(theirs.constData(), 0777), 0);
            QCOMPARE(::chown(theirs.constData(), 1, 1), 0);
        }
        if (prepared == QLatin1String("othersShared") || prepared == QLatin1String("ownersShared")) {
            QCOMPARE(::mkdir((at + "/.Trash").constData(), 01777), 0);
            QCOMPARE(::chmod((at + "/.Trash").constData(), 01777), 0);
            // The shared .Trash belongs to uid 1001; for ownersShared the volume's top is given to
            // 1001 as well.
            QCOMPARE(::chown((at + "/.Trash").constData(), 1001, 1001), 0);
            if (prepared == QLatin1String("ownersShared"))
                QCOMPARE(::chown(at.constData(), 1001, 1001), 0);
        }
        if (prepared == QLatin1String("openInShared")) {
            QCOMPARE(::mkdir((at + "/.Trash").constData(), 01777), 0);
            QCOMPARE(::chmod((at + "/.Trash").constData(), 01777), 0);
            const QByteArray own = at + "/.Trash/" + QByteArray::number(uid);
            QCOMPARE(::mkdir(own.constData(), 0777), 0);
            QCOMPARE(::chmod(own.constData(), 0777), 0);
            QCOMPARE(::chown(own.constData(), uid, uid), 0);
        }
        if (prepared == QLatin1String("openOwn")) {
            const QByteArray own = at + "/.Trash-" + QByteArray::number(uid);
            QCOMPARE(::mkdir(own.constData(), 0777), 0);
            QCOMPARE(::chmod(own.constData(), 0777), 0);
            QCOMPARE(::chown(own.constData(), uid, uid), 0);
        }
        // The names hold a percent sign that must not be decoded into another character, a
        // newline, and a byte that is not UTF-8.
        const QStringList names { QStringLiteral("pct%41"), QStringLiteral("two\nlines"),
            Platform::decodePath(QByteArray("caf\xe9.iso")) };
        for (const QString& name : names) {
            const QString file = TestEnv::writeFile(volume + QStringLiteral("/dir/") + name, "data");
            // The user must own the items and their folder to move them out of it.
            QCOMPARE(::lchown(Platform::encodePath(file).constData(), uid, uid), 0);
        }
        QCOMPARE(::lchown((at + "/dir").constData(), uid, uid), 0);
        // The user's home Trash works too: the volume's items still go to the volume's Trash.
        const QString dataHome = TestEnv::home() + QStringLiteral("/.local/share");
        // With a usable home Trash the test shows that the volume's items still do not go to the
        // home.
        QDir().mkpath(dataHome);
        QCOMPARE(::lchown(Platform::encodePath(dataHome).constData(), uid, uid), 0);

        // The results are joined with NUL, which no path can contain, since one name has a
        // newline; a refused move adds an empty part.
        const auto moved = TestEnv::asUnprivileged([&] {
            QByteArray out;
            for (const QString& name : names)
                out += Platform::encodePath(
                           Platform::moveToTrash(volume + QStringLiteral("/dir/") + name).value_or(QString()))
                    + '\0';
            return out;
        });
        // Empty when the unprivileged run itself did not complete.
        QVERIFY(moved.has_value());
        const QList<QByteArray> places = moved->split('\0');
        for (int i = 0; i < names.size(); ++i) {
            const QString original = volume + QStringLiteral("/dir/") + names[i];
            const QString where = Platform::decodePath(places[i]);
            if (trashFolder.isEmpty()) {
                QVERIFY(where.isEmpty());
                QVERIFY(exists(original));
                continue;
            }
            // For example ".Trash-%1" gives volume/.Trash-65534.
            const QString trash = volume + u'/' + trashFolder.arg(uid);
            QCOMPARE(where, trash + QStringLiteral("/files/") + names[i]);
            QVERIFY(!exists(original));
            const QString info = trash + QStringLiteral("/info/") + names[i] + QStringLiteral(".trashinfo");
            // The record, read byte for byte with a relative path taken from the volume's top,
            // must name the original exactly.
            QCOMPARE(recordedPath(info, volume), Platform::encodePath(original));
            for (const QString& folder : { trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info") })
                QCOMPARE(modeOf(folder), 0700);
        }
    }

    // The record of an entry that something else moved in (the root helper): a stale record
    // under the entry's new name belonged to nothing and is replaced.
    void recordsForEntriesMovedIn()
    {
        // The entry is written straight into the Trash, beside a stale record already under its
        // name.
        const QString entry = TestEnv::writeFile(Platform::trashFilesFolder() + QStringLiteral("/moved 1-0"), "x");
        TestEnv::writeFile(infoFor(entry), "[Trash Info]\nPath=/stale\nDeletionDate=2020-01-01T00:00:00\n");
        QVERIFY(Platform::recordTrashEntry(entry, QStringLiteral("/home/u/Library/Logs/moved")));
        QFile info(infoFor(entry));
        QVERIFY(info.open(QIODevice::ReadOnly));
        const QByteArray record = info.readAll();
        QVERIFY(record.startsWith("[Trash Info]\nPath=/home/u/Library/Logs/moved\nDeletionDate="));
        // The stale date is gone, so the old record was replaced, and no file ending in .new is
        // left beside it.
        QVERIFY(!record.contains("2020"));
        QVERIFY(!exists(infoFor(entry) + QStringLiteral(".new")));
        // Only direct entries of the Trash have records.
        QVERIFY(!Platform::recordTrashEntry(scratch + QStringLiteral("/elsewhere"), QStringLiteral("/x")));
    }

    // A Trash's own folders never go into a Trash, however the path reaches them, nor does what
    // lies in one already; a folder merely named like one does.
    void aTrashsOwnFoldersStay_data()
    {
        // kind "own" is a Trash's own folder, "in" is an item already in a Trash, and "free" is a
        // folder that may be moved.
        const QString trash = TestEnv::home() + QStringLiteral("/.local/share/Trash");
        const QString uid = QString::number(::geteuid());
        const QString volume = LinkedPlaces::volume();
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("onVolume");
        QTest::addColumn<QString>("kind"); // "own": a Trash's folder; "in": in a Trash; "free"
        QTest::newRow("the Trash") << trash << false << "own";
        QTest::newRow("its files") << trash + "/files" << false << "own";
        QTest::newRow("its info") << trash + "/info" << false << "own";
        QTest::newRow("its expunged") << trash + "/expunged" << false << "own";
        QTest::newRow("its info through a link") << TestEnv::home() + "/trashlink/info" << false << "own";
        QTest::newRow("an entry through a link") << TestEnv::home() + "/trashlink/files/old" << false << "in";
        QTest::newRow("a folder named info elsewhere") << TestEnv::home() + "/project/info" << false << "free";
        QTest::newRow("a volume's .Trash-uid") << volume + "/.Trash-" + uid << true << "own";
        QTest::newRow("a volume's .Trash-uid/info") << volume + "/.Trash-" + uid + "/info" << true << "own";
        QTest::newRow("a volume's .Trash/uid") << volume + "/.Trash/" + uid << true << "own";
        QTest::newRow("a volume's .Trash/uid/info") << volume + "/.Trash/" + uid + "/info" << true << "own";
        // Only a .Trash-uid at the volume's top is a Trash; one further down is an ordinary
        // folder.
        QTest::newRow("a .Trash-uid below the volume's top") << volume + "/dir/.Trash-" + uid << true << "free";
    }
    void aTrashsOwnFoldersStay()
    {
        QFETCH(QString, path);
        QFETCH(bool, onVolume);
        QFETCH(QString, kind);
        // Volume rows need the mounted setting and are skipped when the scene cannot be built.
        const LinkedPlaces::Scene scene(onVolume ? LinkedPlaces::Setting::Volume : LinkedPlaces::Setting::Plain);
        if (!scene.ready())
            QSKIP("mounting a volume needs root");
        // Gives the Trash an entry named old, so the row that reaches files/old through a link has
        // an item in the Trash.
        TestEnv::writeFile(Platform::trashFilesFolder() + QStringLiteral("/old"), "old");
        const bool stays = kind != QLatin1String("free");
        // Only "own" folders are Trash folders, yet both "own" and "in" paths must refuse to move
        // and remain on disk.
        QCOMPARE(Platform::isTrashFolder(path), kind == QLatin1String("own"));
        QCOMPARE(Platform::moveToTrash(path).has_value(), !stays);
        QCOMPARE(exists(path), stays);
    }

    void refusals()
    {
        // A missing item cannot be moved.
        QVERIFY(!Platform::moveToTrash(scratch + QStringLiteral("/missing")).has_value());
        const auto where = Platform::moveToTrash(TestEnv::writeFile(scratch + QStringLiteral("/x"), "x"));
        QVERIFY(where.has_value());
        // Already in the Trash: stays where it is.
        QVERIFY(!Platform::moveToTrash(*where).has_value());
        QVERIFY(exists(*where));
    }
};

HALCYRA_TEST_MAIN_CORE(TrashTest)
#include "tst_trash.moc"
