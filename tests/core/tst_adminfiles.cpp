/*
 * Tests AdminFiles, which moves items into the Trash and removes emptied folders through an
 * administrator prompt. AdminRecorder records each command line and input that reaches the prompt.
 * AdminRecorder(true) lets the command take effect and (false) dismisses it, while a callback can
 * disturb files before running the command here or through a RootService as root. moveCommand
 * rebuilds the exact helper command that a move should produce. init clears the fixtures and the
 * user's Trash before each test, so free names and empty-Trash checks start from nothing.
 * Root-only tests run their calls inside TestEnv::asUnprivileged and pass results back as
 * QDataStream bytes, which are read in the order they were written.
 */
#include "tests/support/TestEnv.h"

#include "tests/core/AdminPrompts.h"
#include "tests/core/AppFixtures.h"

#include "core/AdminFiles.h"
#include "core/AppState.h"
#include "core/FS.h"
#include "core/L.h"
#include "platform/PathCodec.h"
#include "platform/RootHelper.h"
#include "platform/Trash.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <sys/stat.h>
#include <unistd.h>

using AppFixtures::home;
using AppFixtures::sys;
using Platform::RootOp;

namespace {

QString trash()
{
    return Platform::trashFilesFolder();
}

// Reads the .trashinfo record for a name in the Trash, or an empty array when there is none.
QByteArray record(const QString& name)
{
    QFile file(Platform::trashInfoFolder() + u'/' + name + QStringLiteral(".trashinfo"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray pathLine(const QString& original)
{
    // Percent-encodes every byte except unreserved characters and '/'. For example, "/opt/My App"
    // gives "\nPath=/opt/My%20App\n". The surrounding newlines make contains() match the whole
    // line.
    return "\nPath=" + Platform::encodePath(original).toPercentEncoding("/") + '\n';
}

// The helper command that moves `path` into the Trash under its own name, after `first`: the
// line and the list it reads.
QList<QByteArray> moveCommand(const QString& path, const QString& first = {})
{
    // For "/a/b/Example.app", name is "Example.app" and the source folder is "/a/b". The Trash
    // destination is given the same name, and movingIntoTheTrash shows the item arriving under a
    // free name instead.
    const QString name = path.section(u'/', -1);
    const auto command = Shell::rootHelperCommand(
        { RootOp::moveToTrash(path.section(u'/', 0, -2), name, trash(), name, std::nullopt) });
    // An empty list never equals recorded commands, so the comparison fails when no command can be
    // built.
    if (!command)
        return {};
    // The first command's stdin comes from /dev/null, so it cannot read the input meant for the
    // helper command that follows it in the same shell line.
    return { Platform::encodePath(first.isEmpty() ? command->line : first + " </dev/null; " + command->line),
        command->input };
}

} // namespace

class AdminFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        AppFixtures::clear();
        // Removes the whole Trash, so freeName results and the Trash-is-empty checks see nothing
        // from earlier tests.
        TestEnv::removeTree(TestEnv::home() + QStringLiteral("/.local/share/Trash"));
    }
    void cleanupTestCase() { AppFixtures::clear(); }

    void macCommands()
    {
        // Paths are single-quoted, and mv -n never replaces an existing entry. A command passed
        // first is joined to the move with "; ".
        QCOMPARE(AdminFiles::macMoveLine("/Applications/Example.app", "/Users/user/.Trash/Example.app"),
            QStringLiteral("mv -n '/Applications/Example.app' '/Users/user/.Trash/Example.app'"));
        const QString job = QStringLiteral("/Library/LaunchDaemons/com.example.job.plist");
        QCOMPARE(AdminFiles::macMoveLine(job, "/Users/user/.Trash/com.example.job.plist.2",
                     "launchctl bootout system '" + job + "' 2>/dev/null"),
            "launchctl bootout system '" + job + "' 2>/dev/null; mv -n '" + job
                + "' '/Users/user/.Trash/com.example.job.plist.2'");
        // A quote inside a path is written as '\''. rm -f clears only .DS_Store and .localized, so
        // rmdir fails if anything else remains.
        QCOMPARE(AdminFiles::macRemoveEmptiedLine("/Applications/It's"),
            QStringLiteral("/bin/rm -f '/Applications/It'\\''s'/.DS_Store '/Applications/It'\\''s'/.localized; "
                           "/bin/rmdir '/Applications/It'\\''s'"));
    }

    void freeNames()
    {
        // A file, a folder and a dangling link (a, a.2, a.3) all count as taken, even though the
        // link points nowhere. The numbering goes from a to a.2, so the next free name is a.4,
        // while an unused "b" comes back unchanged.
        TestEnv::writeFile(trash() + QStringLiteral("/a"));
        QDir().mkpath(trash() + QStringLiteral("/a.2"));
        QVERIFY(QFile::link(QStringLiteral("/nowhere"), trash() + QStringLiteral("/a.3")));
        QCOMPARE(AdminFiles::freeName(trash(), "a"), QStringLiteral("a.4"));
        QCOMPARE(AdminFiles::freeName(trash(), "b"), QStringLiteral("b"));
    }

    // Run for real as root: the item goes to a free name beside an entry of the same name,
    // which stays as it was, and gets its record.
    void movingIntoTheTrash()
    {
        const QString bundle
            = AppFixtures::bundle(sys("/Applications/Vendor/Example.app"), AppFixtures::appInfo("com.example.app"));
        // An older entry named like the bundle forces the move onto a free name and must remain
        // untouched.
        TestEnv::writeFile(trash() + QStringLiteral("/Example.app/older"), "the older one");
        AdminRecorder admin(true);
        const Shell::Result moved = AdminFiles::moveToTrash(bundle);
        QVERIFY2(moved.ok, qPrintable(moved.out));
        // Exactly one command line followed by its input.
        QCOMPARE(admin.commands + admin.inputs, moveCommand(bundle));
        QVERIFY(!FS::exists(bundle));
        QVERIFY(FS::exists(trash() + QStringLiteral("/Example.app/older")));
        QVERIFY(!FS::exists(trash() + QStringLiteral("/Example.app/Contents")));
        QVERIFY(FS::exists(trash() + QStringLiteral("/Example.app.2/Contents/Info.plist")));
        QVERIFY(record(QStringLiteral("Example.app.2")).contains(pathLine(bundle)));

        // A dismissed prompt moves nothing and says so.
        const QString again = AppFixtures::bundle(sys("/Applications/Again.app"), AppFixtures::appInfo("x"));
        // The prompt is dismissed, so nothing runs and the result text is the translated
        // "Cancelado".
        AdminRecorder dismissed(false);
        const Shell::Result refused = AdminFiles::moveToTrash(again);
        QVERIFY(!refused.ok);
        QCOMPARE(refused.out, L("Cancelado"));
        QVERIFY(FS::exists(again));
    }

    void aCommandFirstInTheSamePrompt()
    {
        const QString job = TestEnv::writeFile(sys("/etc/systemd/system/job.service"), "[Service]\n");
        const QString first = QStringLiteral("systemctl disable --now -- 'job.service' 2>/dev/null");
        AdminRecorder admin(true);
        // The first command shares the single prompt and comes before the move.
        const Shell::Result moved = AdminFiles::moveToTrash(job, first);
        QVERIFY2(moved.ok, qPrintable(moved.out));
        QCOMPARE(admin.commands + admin.inputs, moveCommand(job, first));
        QVERIFY(FS::exists(trash() + QStringLiteral("/job.service")));
    }

    // The item goes between the check and the administrator's run: the move fails once, with
    // why, and leaves no record of an item the Trash never got.
    void anItemGoneBeforeTheRun()
    {
        const QString job = TestEnv::writeFile(sys("/etc/systemd/system/job.service"), "[Service]\n");
        AdminRecorder admin([&](const QByteArray& command, const QByteArray& input) {
            // Deletes the item after AdminFiles has checked it but before the command runs.
            QFile::remove(job);
            return AdminRecorder::runHere(command, input);
        });
        const Shell::Result moved = AdminFiles::moveToTrash(job);
        QVERIFY(!moved.ok);
        QCOMPARE(moved.out, qt_error_string(ENOENT));
        // One prompt only: the failure is reported with ENOENT's text, without a retry.
        QCOMPARE(admin.commands.size(), 1);
        QVERIFY(record(QStringLiteral("job.service")).isEmpty());
        // The flags count hidden and system entries too, so not even a partial record may remain.
        QVERIFY(QDir(trash()).isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // Between the check and the administrator's run, the item's folder is swapped for a link
    // to a folder holding an item of the same name: root must not follow it.
    void aFolderSwappedBeforeTheRunIsNeverFollowed()
    {
        const QString bundle
            = AppFixtures::bundle(sys("/Applications/Vendor/Example.app"), AppFixtures::appInfo("com.example.app"));
        const QString decoy
            = AppFixtures::bundle(TestEnv::root() + QStringLiteral("/decoy/Example.app"), AppFixtures::appInfo("d"));
        const QString vendor = sys("/Applications/Vendor");
        AdminRecorder admin([&](const QByteArray& command, const QByteArray& input) {
            // Swaps the real Vendor folder for a link to the decoy while the prompt is running.
            QFile::rename(vendor, vendor + QStringLiteral(".real"));
            QFile::link(TestEnv::root() + QStringLiteral("/decoy"), vendor);
            return AdminRecorder::runHere(command, input);
        });
        const Shell::Result moved = AdminFiles::moveToTrash(bundle);
        QVERIFY(!moved.ok);
        // Must fail with ELOOP's text. Both the decoy and the real bundle, now under Vendor.real,
        // stay where they were.
        QCOMPARE(moved.out, qt_error_string(ELOOP));
        QVERIFY(FS::exists(decoy + QStringLiteral("/Contents/Info.plist")));
        QVERIFY(FS::exists(vendor + QStringLiteral(".real/Example.app")));
        QVERIFY(QDir(trash()).isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot));
        TestEnv::removeTree(TestEnv::root() + QStringLiteral("/decoy"));
    }

    // The administrator acts only where the scans look. A user whose ~/Applications is a link
    // into another user's folder must not have root move that user's application into her
    // Trash (to be emptied for good later), nor remove that user's vendor folder; a job file
    // outside the startup folders is not moved either. Each fails without a prompt.
    void onlyWhereTheScansLook_data()
    {
        QTest::addColumn<QString>("item"); // "~" the user's home, "@" the other user's, "/" the system root
        QTest::addColumn<bool>("emptied"); // removeEmptied, else moveToTrash
        QTest::addColumn<bool>("prompted");
        QTest::newRow("an application of the system") << "/Applications/Example.app" << false << true;
        QTest::newRow("an application through a linked ~/Applications")
            << "~/Applications/Example.app" << false << false;
        QTest::newRow("a vendor folder through a linked ~/Applications") << "~/Applications/Vendor" << true << false;
        QTest::newRow("a job file outside the startup folders") << "@/com.example.job.plist" << false << false;
    }
    void onlyWhereTheScansLook()
    {
        QFETCH(QString, item);
        QFETCH(bool, emptied);
        QFETCH(bool, prompted);
        // chown and acting as other users both require root.
        if (::geteuid() != 0)
            QSKIP("needs root to act as other users");
        // Another user's folder that the user may look into, not change.
        const QString other = TestEnv::root() + QStringLiteral("/other");
        AppFixtures::bundle(other + QStringLiteral("/Example.app"), AppFixtures::appInfo("com.example.app"));
        QDir().mkpath(other + QStringLiteral("/Vendor"));
        TestEnv::writeFile(other + QStringLiteral("/com.example.job.plist"), "job");
        AppFixtures::bundle(sys("/Applications/Example.app"), AppFixtures::appInfo("com.example.app"));
        // ~/Applications becomes a link to the other user's folder.
        QVERIFY(QFile::link(other, home("Applications")));
        const QString dataHome = TestEnv::home() + QStringLiteral("/.local/share");
        // Uid and gid 65534 are the owner that asAnOrdinaryUser treats as the unprivileged user's
        // own, so the user's Trash lies in a folder the user owns.
        QCOMPARE(::chown(Platform::encodePath(dataHome).constData(), 65534, 65534), 0);
        for (const QString& path : { other, other + QStringLiteral("/Vendor") })
            QCOMPARE(::chown(Platform::encodePath(path).constData(), 1001, 1001), 0);
        // Restores ownership and removes the other user's folder even when a QCOMPARE returns
        // early.
        const auto cleanUp = qScopeGuard([&] {
            ::chown(Platform::encodePath(dataHome).constData(), 0, 0);
            TestEnv::removeTree(other);
        });
        // "~/Applications/Vendor" becomes home("Applications/Vendor"), since mid(2) drops "~/".
        // "@/com.example.job.plist" becomes the other folder plus "/com.example.job.plist", and
        // "/..." goes through sys().
        const QString path = item.startsWith(u'~') ? home(item.mid(2))
            : item.startsWith(u'@')                ? other + item.mid(1)
                                                   : sys(item);
        // Looks through the link, so the existence check sees the other user's real item. Falls
        // back to the path when it cannot be resolved.
        const QString real = FS::resolved(path).value_or(path);

        RootService root;
        AdminRecorder admin(
            [&root](const QByteArray& command, const QByteArray& input) { return root.run(command, input); });
        const auto result = TestEnv::asUnprivileged([&] {
            bool moved = false;
            if (emptied)
                AdminFiles::removeEmptied(path);
            else
                moved = AdminFiles::moveToTrash(path).ok;
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint64(admin.commands.size()) << moved;
            return bytes;
        });
        QVERIFY(result.has_value());
        // The start values differ from any expected result, so a stream that comes back short
        // fails the comparisons.
        qint64 prompts = -1;
        bool moved = false;
        QDataStream in(*result);
        in >> prompts >> moved;
        QCOMPARE(prompts, qint64(prompted ? 1 : 0));
        QCOMPARE(moved, prompted);
        // Only a prompted row removes the real item, and every other row leaves it in place.
        QCOMPARE(FS::exists(real), !prompted);
    }

    void removingAnEmptiedFolder_data()
    {
        QTest::addColumn<QStringList>("inside");
        QTest::addColumn<bool>("removed");
        QTest::newRow("the Finder's files") << QStringList { ".DS_Store", ".localized" } << true;
        QTest::newRow("nothing") << QStringList {} << true;
        QTest::newRow("another file") << QStringList { ".DS_Store", "readme" } << false;
        // A folder named like the Finder's file is not that file, so it blocks the removal.
        QTest::newRow("a folder named like the Finder's file") << QStringList { ".DS_Store/x" } << false;
    }
    void removingAnEmptiedFolder()
    {
        QFETCH(QStringList, inside);
        QFETCH(bool, removed);
        const QString folder = sys("/Applications/Vendor");
        QDir().mkpath(folder);
        for (const QString& name : inside)
            TestEnv::writeFile(folder + u'/' + name, "x");
        AdminRecorder admin(true);
        AdminFiles::removeEmptied(folder);
        // Every row prompts once, even the rows where the folder stays.
        QCOMPARE(admin.commands.size(), 1);
        QCOMPARE(!FS::exists(folder), removed);
        if (!removed) {
            QVERIFY(!FS::exists(folder + QStringLiteral("/.localized")));
            // A folder that stays must still hold its last listed entry, the one that blocked
            // removal.
            QVERIFY(FS::exists(folder + u'/' + inside.last()));
        }
    }

    // As an ordinary user: what the user may not remove, and the vendor folder that only the
    // administrator can remove, through one prompt run for real by root.
    void asAnOrdinaryUser()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to act as another user");
        const QString applications = sys("/Applications");
        const QString vendor = applications + QStringLiteral("/Vendor");
        const QString bundle = vendor + QStringLiteral("/Example.app");
        TestEnv::writeFile(vendor + QStringLiteral("/.DS_Store"), "finder");
        const QString mine = TestEnv::root() + QStringLiteral("/mine");
        const QString sticky = TestEnv::root() + QStringLiteral("/sticky");
        TestEnv::writeFile(mine + QStringLiteral("/file"));
        TestEnv::writeFile(sticky + QStringLiteral("/roots"));
        TestEnv::writeFile(sticky + QStringLiteral("/users"));
        // Owned by 65534, so the unprivileged user may delete inside it.
        QCOMPARE(::chown(Platform::encodePath(mine).constData(), 65534, 65534), 0);
        QCOMPARE(::chown(Platform::encodePath(sticky + QStringLiteral("/users")).constData(), 65534, 65534), 0);
        // Mode 01777 sets the sticky bit: anyone may add entries, but only an entry's owner may
        // delete it. So "roots" is not deletable and "users" is.
        QCOMPARE(::chmod(Platform::encodePath(sticky).constData(), 01777), 0);
        const auto cleanUp = qScopeGuard([&] {
            TestEnv::removeTree(mine);
            TestEnv::removeTree(sticky);
        });

        RootService root;
        AdminRecorder admin(
            [&root](const QByteArray& command, const QByteArray& input) { return root.run(command, input); });
        const auto result = TestEnv::asUnprivileged([&] {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << FS::isDeletable(vendor + QStringLiteral("/.DS_Store")) << FS::isDeletable(mine + "/file")
                << FS::isDeletable(sticky + "/roots") << FS::isDeletable(sticky + "/users")
                << FS::isDeletable(mine + "/missing");
            // The bundle itself was never created. Vendor holds only .DS_Store, so it counts as
            // emptied and needs one prompt to be removed, while /Applications above it is left.
            AppState::removeEmptyParent(bundle);
            out << qint64(admin.commands.size());
            return bytes;
        });
        QVERIFY(result.has_value());
        // Each start value is the opposite of the expected one, so an unread value fails its
        // check.
        bool systemFile = true, ownFile = false, othersInSticky = true, ownInSticky = false, missing = true;
        qint64 prompts = 0;
        QDataStream in(*result);
        in >> systemFile >> ownFile >> othersInSticky >> ownInSticky >> missing >> prompts;
        QVERIFY(!systemFile);
        QVERIFY(ownFile);
        QVERIFY(!othersInSticky);
        QVERIFY(ownInSticky);
        QVERIFY(!missing);
        QCOMPARE(prompts, qint64(1));
        QVERIFY(!FS::exists(vendor));
        QVERIFY(FS::exists(applications));
    }
};

HALCYRA_TEST_MAIN_CORE(AdminFilesTest)
#include "tst_adminfiles.moc"
