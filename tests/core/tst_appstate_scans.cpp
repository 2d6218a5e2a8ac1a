/*
 * Exercises AppState's background work end to end: the large-file scan with its threshold,
 * progress steps, supersession and cancelling; loading applications and measuring their sizes;
 * choosing an application and gathering its leftover files; uninstalling, with an administrator
 * prompt and removal of an emptied vendor folder; and removing startup items of the user and of
 * the system. Each test starts from cleared fixtures and defaults, builds files through
 * AppFixtures, TestEnv and StartupHome, and drives one AppState. It then polls with QTRY until the
 * results posted back to the test's thread have arrived. ShellRecorder and AdminRecorder capture
 * shell lines and administrator prompts, which the tests compare with the expected commands.
 */
#include "tests/support/Mounts.h"
#include "tests/support/TestEnv.h"

#include "tests/core/AdminPrompts.h"
#include "tests/core/AppFixtures.h"
#include "tests/core/ShellRecorder.h"
#include "tests/core/StartupHome.h"

#include "core/AppState.h"
#include "core/Defaults.h"
#include "core/FS.h"
#include "core/L.h"
#include "core/Shell.h"
#include "core/Sound.h"
#include "core/Sweeper.h"
#include "platform/PathCodec.h"
#include "platform/Process.h"
#include "platform/RootHelper.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using AppFixtures::appInfo;
using AppFixtures::bundle;
using AppFixtures::home;
using AppFixtures::sparse;
using AppFixtures::sys;

namespace {

// The place where an item of that name is expected once trashed: the platform's Trash files folder
// plus the name.
QString inTrash(const QString& name)
{
    return Platform::trashFilesFolder() + u'/' + name;
}

// The listed item of that job file.
AgentItem agentAt(const AppState& state, const QString& path)
{
    for (const AgentItem& item : state.agents()) {
        if (item.url == path)
            return item;
    }
    // When no job file matches, a default-constructed AgentItem comes back, and callers pass it on
    // as it is.
    return {};
}

// The .trashinfo record written next to a trashed item of that name, or an empty array when it
// cannot be read, so a later contains() check simply fails.
QByteArray record(const QString& name)
{
    QFile file(Platform::trashInfoFolder() + u'/' + name + QStringLiteral(".trashinfo"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray pathLine(const QString& original)
{
    // The record's Path= line for that original: the encoded path, percent-encoded with '/' left
    // as is, with a newline on each side so a match covers the whole line and not part of a longer
    // path.
    return "\nPath=" + Platform::encodePath(original).toPercentEncoding("/") + '\n';
}

// Only the urls, in list order, so lists of JunkItems compare as plain strings.
QStringList urls(const AppState::JunkItems& items)
{
    QStringList list;
    for (const JunkItem& item : items)
        list << item.url;
    return list;
}

// 4500 items in the home folder, one in a hundred of them large.
void massOfFiles()
{
    // Indices 7, 107, ..., 4407 become sparse files of 100000 + i bytes: 45 of them, from 100007
    // to 104407 bytes. The other 4455 are plain files from TestEnv::writeFile.
    for (int i = 0; i < 4500; ++i) {
        if (i % 100 == 7)
            sparse(home("Mass/big%1").arg(i), 100000 + i);
        else
            TestEnv::writeFile(home("Mass/f%1").arg(i));
    }
}

} // namespace

class AppStateScansTest : public QObject {
    Q_OBJECT

private slots:
    // Each test starts with no fixture files and no stored defaults, so a threshold or list left
    // by an earlier test cannot leak in.
    void init()
    {
        AppFixtures::clear();
        Defaults::standard()->clear();
    }
    void cleanupTestCase()
    {
        AppFixtures::clear();
        // Qt's sample loader leaks what it holds when the process ends in the middle of a load.
        for (const QPointer<QSoundEffect>& sound : Sound::live())
            QTRY_VERIFY(!sound || sound->status() != QSoundEffect::Loading);
    }

    // With a threshold of 100000 the scan keeps the 45 big files. Progress moves in steps of 2000
    // files, so the 4500 files end at 4000, since 4000 ≤ 4500 < 6000.
    void largeScan()
    {
        massOfFiles();
        AppState state;
        state.setLargeMin(100000);
        QSignalSpy scanned(&state, &AppState::largeScannedChanged);
        state.scanLarge();
        // The call itself turns scanning on and resets progress to 0, before any background work
        // reports.
        QVERIFY(state.largeScanning());
        QCOMPARE(state.largeProgress(), qint64(0));
        QVERIFY(Sound::live().value(QStringLiteral("scan_start")));
        state.setLargeMin(1); // read once, at the start
        QTRY_VERIFY_WITH_TIMEOUT(state.largeScanned(), 20000);
        QVERIFY(!state.largeScanning());
        // Had the later threshold of 1 been read, all 4500 files would be listed; 45 shows that
        // the value taken at the start held.
        QCOMPARE(state.largeFiles().size(), 45);
        // The list starts with the largest file: i = 4407, so 104407 bytes.
        QCOMPARE(state.largeFiles().first().size, qint64(100000 + 4407));
        QCOMPARE(state.largeProgress(), qint64(4000));
        // One scan gives one change of largeScanned.
        QCOMPARE(scanned.size(), 1);
        QVERIFY(Sound::live().value(QStringLiteral("scan_done")));
    }

    // A newer scan supersedes an older one: nothing of the older, neither its count nor its
    // list, shows after the newer has started.
    void aSupersededScanLeavesNoTrace()
    {
        massOfFiles();
        AppState state;
        state.setLargeMin(100000);
        state.scanLarge();
        // The first scan's flag is kept to check that the next start cancels and replaces it.
        const auto first = state.largeFlag();
        QThread::msleep(300); // the first scan ends meanwhile; its reports wait in the queue
        // With a threshold of 104000 only i = 4007, 4107, 4207, 4307 and 4407 qualify, which gives
        // the 5 files checked below.
        state.setLargeMin(100000 + 4000);
        state.scanLarge();
        QVERIFY(first->cancelled);
        QVERIFY(state.largeFlag() != first);
        QList<qint64> progress;
        // This is connected only after the second start, so the list collects just the reports
        // arriving from now on; any queued report of the first scan would show up here.
        connect(&state, &AppState::largeProgressChanged, this, [&] { progress << state.largeProgress(); });
        QSignalSpy files(&state, &AppState::largeFilesChanged);
        QTRY_VERIFY_WITH_TIMEOUT(state.largeScanned(), 20000);
        // Exactly the newer scan's two steps arrive: none of the older scan's reports got through,
        // though they were already queued.
        QCOMPARE(progress, (QList<qint64> { 2000, 4000 }));
        // There is one list publication, the newer scan's.
        QCOMPARE(files.size(), 1);
        QCOMPARE(state.largeFiles().size(), 5); // the newer threshold's
    }

    void cancellingPublishesWhatWasFound()
    {
        massOfFiles();
        AppState state;
        state.setLargeMin(100000);
        // Cancelling with nothing running changes neither flag.
        state.cancelLarge(); // no scan: nothing visible
        QVERIFY(!state.largeScanning() && !state.largeScanned());
        state.scanLarge();
        // Cancelled right after starting, the scan still ends as scanned and publishes only part
        // of the 45.
        state.cancelLarge();
        QTRY_VERIFY_WITH_TIMEOUT(state.largeScanned(), 20000);
        QVERIFY(!state.largeScanning());
        QVERIFY(state.largeFiles().size() < 45);
        // The test expects a single 2000-file step to have been reported before the cancel took
        // hold.
        QCOMPARE(state.largeProgress(), qint64(2000));
    }

    void trashingLargeFiles()
    {
        // The files are 300000, 200000 and 100000 bytes. With the threshold at 100000, c at
        // exactly that size is listed too, so the minimum is inclusive.
        sparse(home("Documents/a"), 300000);
        sparse(home("Documents/b"), 200000);
        sparse(home("Documents/c"), 100000);
        AppState state;
        state.setLargeMin(100000);
        state.scanLarge();
        QTRY_VERIFY_WITH_TIMEOUT(state.largeScanned(), 20000);
        AppState::LargeFiles files = state.largeFiles();
        QCOMPARE(files.size(), 3);
        // The list is largest first, so index 0 is a and index 2 is c: 300000 + 100000 = 400000
        // bytes selected.
        files[0].selected = true;
        files[2].selected = true;
        state.setLargeFiles(files);
        QCOMPARE(state.largeSelectedTotal(), qint64(400000));
        state.trashLarge();
        // The call sets busy itself, before the background move finishes.
        QVERIFY(state.busy());
        QTRY_VERIFY(!state.busy());
        QTRY_COMPARE(state.largeFiles().size(), 1);
        QCOMPARE(state.largeFiles().first().url, home("Documents/b"));
        QVERIFY(FS::exists(inTrash("a")) && FS::exists(inTrash("c")));
        // The second value matches the 400000 bytes moved; the first is 0 here.
        QCOMPARE(state.celebrate(), (AppState::Celebration { 0, 400000 }));

        // Nothing selected: only what has vanished meanwhile leaves the list.
        QFile::remove(home("Documents/b"));
        // With nothing selected, the call only drops b, which no longer exists.
        state.trashLarge();
        QTRY_VERIFY(state.largeFiles().isEmpty());
    }

    void loadingApplications()
    {
        bundle(sys("/Applications/Alpha.app"), appInfo("com.example.alpha"));
        bundle(sys("/Applications/Beta.app"), appInfo("com.example.beta"));
        AppState state;
        // appSizesChanged is counted to show that each measured bundle reports on its own.
        QSignalSpy sizes(&state, &AppState::appSizesChanged);
        state.loadApps();
        QTRY_COMPARE(state.apps().size(), 2);
        QTRY_COMPARE(state.appSizes().size(), 2);
        // Two bundles give two size signals, so sizes arrive one at a time rather than as a batch.
        QCOMPARE(sizes.size(), 2); // one at a time
        const QString alpha = sys("/Applications/Alpha.app");
        QCOMPARE(state.appSizes().value(alpha), FS::size(alpha));

        // Measured once: a bundle that grew keeps its size; a new one is measured.
        TestEnv::writeFile(alpha + QStringLiteral("/Contents/Resources/more"), QByteArray(90000, 'm'));
        // Alpha has grown by 90000 bytes and Gamma has appeared. The reload measures only Gamma:
        // one signal, and Alpha keeps its first, now smaller, size.
        bundle(sys("/Applications/Gamma.app"), appInfo("com.example.gamma"));
        sizes.clear();
        state.loadApps();
        QTRY_COMPARE(state.appSizes().size(), 3);
        QCOMPARE(sizes.size(), 1);
        QVERIFY(state.appSizes().value(alpha) < FS::size(alpha));
    }

    void choosingApplications()
    {
        const QString alpha = bundle(sys("/Applications/Alpha.app"), appInfo("com.example.alpha"));
        const QString beta = bundle(sys("/Applications/Beta.app"), appInfo("com.example.beta"));
        TestEnv::writeFile(home("Library/Caches/com.example.alpha/c"), QByteArray(30000, 'c'));
        TestEnv::writeFile(home("Library/Preferences/com.example.alpha.plist"), QByteArray(100, 'p'));
        TestEnv::writeFile(home("Library/Caches/com.example.beta/c"), QByteArray(30000, 'c'));
        AppState state;
        state.loadApps();
        QTRY_COMPARE(state.apps().size(), 2);

        // An unknown bundle stays chosen but gathers nothing and never shows loading.
        state.selectApp(QStringLiteral("/nowhere.app"));
        QCOMPARE(state.selectedApp(), QStringLiteral("/nowhere.app"));
        QVERIFY(state.appFiles().isEmpty() && !state.appLoading());
        // nullopt clears both the choice and its files.
        state.selectApp(std::nullopt);
        QVERIFY(!state.selectedApp() && state.appFiles().isEmpty());

        state.selectApp(alpha);
        QVERIFY(state.appLoading());
        // Beta is chosen while Alpha's gathering may still be running, and only Beta's list may
        // show.
        state.selectApp(beta); // before alpha's files arrive
        QTRY_VERIFY(!state.appLoading());
        // This gives a late Alpha list time to arrive before the check; the next test makes that
        // arrival certain.
        QTest::qWait(50);
        // Beta has a cache folder but no preferences file, so the list holds the bundle first,
        // then the folder itself rather than the file inside it.
        QCOMPARE(urls(state.appFiles()), (QStringList { beta, home("Library/Caches/com.example.beta") }));
        const JunkItem first = state.appFiles().first();
        QCOMPARE(first.name, FS::pretty(beta));
        QCOMPARE(first.size, FS::size(beta));
        // The bundle's entry comes preselected, named by FS::pretty and sized by FS::size.
        QVERIFY(first.selected);

        // The chosen one stays while installed, and goes with its files when it is not.
        state.loadApps();
        // Reloading while Beta is still installed keeps the choice and its two files.
        QTRY_COMPARE(state.appSizes().size(), 2);
        QCOMPARE(state.selectedApp(), beta);
        QCOMPARE(state.appFiles().size(), 2);
        // With Beta's bundle removed, the reload drops it from the list, clears the choice and
        // empties its files.
        TestEnv::removeTree(beta);
        state.loadApps();
        QTRY_COMPARE(state.apps().size(), 1);
        QVERIFY(!state.selectedApp());
        QVERIFY(state.appFiles().isEmpty());
    }

    // Choosing another application before the first one's files arrive: the first one's list,
    // arriving last, is dropped. Its gathering is held on a question to a file system of the
    // test's own until the second list is shown, so the late arrival is certain.
    void aLateListOfAnotherChoiceIsDropped()
    {
        // Mounting a FUSE file system needs root and /dev/fuse; without either the test is skipped
        // rather than failed.
        if (::geteuid() != 0)
            QSKIP("mounting needs root");
        if (!QFile::exists(QStringLiteral("/dev/fuse")))
            QSKIP("no /dev/fuse on this machine: the FUSE server of this test cannot run");
        const QString alpha = bundle(sys("/Applications/Alpha.app"), appInfo("com.example.alpha"));
        const QString beta = bundle(sys("/Applications/Beta.app"), appInfo("com.example.beta"));
        TestEnv::writeFile(home("Library/Caches/com.example.alpha/c"), QByteArray(30000, 'c'));
        TestEnv::writeFile(home("Library/Caches/com.example.beta/c"), QByteArray(30000, 'c'));
        AppState state;
        state.loadApps();
        QTRY_COMPARE(state.apps().size(), 2);
        QDir().mkpath(home("Library/Cookies"));
        // The mount answers questions but holds the first one until release(), which keeps Alpha's
        // gathering stuck in Library/Cookies.
        Mounts::FuseMount cookies(home("Library/Cookies"), Mounts::FuseMount::Answer::HoldTheFirst);
        if (!cookies.mounted())
            QSKIP("this machine does not let the test mount");

        state.selectApp(alpha);
        // Alpha's gathering has reached the cookies folder and is now held there.
        QVERIFY(cookies.waitForFirstQuestion()); // alpha's files are being gathered, held there
        state.selectApp(beta);
        QTRY_VERIFY(!state.appLoading());
        const QStringList betaFiles { beta, home("Library/Caches/com.example.beta") };
        QCOMPARE(urls(state.appFiles()), betaFiles);
        // Alpha's gathering may now finish. waitForDone lets the pool's work end and
        // sendPostedEvents delivers what it posted, so the late list has surely been handled
        // before the checks.
        cookies.release();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        // The late Alpha list changed neither the choice, nor the files, nor the loading flag.
        QCOMPARE(state.selectedApp(), beta);
        QCOMPARE(urls(state.appFiles()), betaFiles);
        QVERIFY(!state.appLoading());
    }

    void uninstalling()
    {
        // The bundle sits in a vendor folder whose only other entry is the Finder's .DS_Store, so
        // uninstalling should also remove that folder.
        const QString app = bundle(sys("/Applications/Vendor/Example.app"), appInfo("com.example.app"));
        TestEnv::writeFile(sys("/Applications/Vendor/.DS_Store"), "finder");
        const QString program = app + QStringLiteral("/Contents/MacOS/example");
        // A copy of /bin/sleep becomes the bundle's executable, so a running process can be tied
        // to the bundle.
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
        TestEnv::writeFile(home("Library/Caches/com.example.app/c"), QByteArray(30000, 'c'));
        TestEnv::writeFile(home("Library/Preferences/com.example.app.plist"), QByteArray(100, 'p'));
        AppState state;
        state.loadApps();
        QTRY_COMPARE(state.appSizes().size(), 1);
        state.selectApp(app);
        // The gathered items are the bundle, the cache folder and the preferences file: 3 items.
        QTRY_COMPARE(state.appFiles().size(), 3);
        AppState::JunkItems files = state.appFiles();
        const QString kept = home("Library/Preferences/com.example.app.plist");
        // Everything but the preferences file is selected, so the plist must stay.
        for (JunkItem& item : files)
            item.selected = item.url != kept;
        state.setAppFiles(files);

        const QByteArray path = QFile::encodeName(program);
        // The child runs the bundle's program for 30 s. If exec fails, it exits with status 3 at
        // once and never returns into the test.
        const pid_t running = ::fork();
        if (running == 0) {
            ::execl(path.constData(), path.constData(), "30", static_cast<char*>(nullptr));
            ::_exit(3);
        }
        // This waits until /proc shows the child running the bundle's program, so the uninstall
        // surely finds it running.
        QTRY_COMPARE(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(running)), program);

        state.uninstallSelected();
        int status = 0;
        QCOMPARE(::waitpid(running, &status, 0), running);
        // The uninstall ended the program with SIGTERM, and waitpid reaps the child.
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        QTRY_VERIFY(!state.selectedApp());
        QVERIFY(state.apps().isEmpty() && state.appFiles().isEmpty());
        // The measured size stays cached even though the application is gone.
        QVERIFY(state.appSizes().contains(app));
        QVERIFY(FS::exists(inTrash("Example.app")) && FS::exists(inTrash("com.example.app")));
        QVERIFY(FS::exists(kept));
        QVERIFY(state.celebrate() && state.celebrate()->trashed > 0);
        // The vendor folder goes after the trashing, so it is polled for.
        QTRY_VERIFY(!FS::exists(sys("/Applications/Vendor")));
    }

    void keepingTheBundleKeepsTheApplication()
    {
        const QString app = bundle(sys("/Applications/Example.app"), appInfo("com.example.app"));
        TestEnv::writeFile(home("Library/Caches/com.example.app/c"), QByteArray(30000, 'c'));
        TestEnv::writeFile(home("Library/Logs/com.example.app/l"), QByteArray(3000, 'l'));
        AppState state;
        state.loadApps();
        QTRY_COMPARE(state.apps().size(), 1);
        state.selectApp(app);
        QTRY_COMPARE(state.appFiles().size(), 3);
        AppState::JunkItems files = state.appFiles();
        // Index 0 is the bundle. Deselecting it and the third item leaves only files[1] to trash.
        files[0].selected = false; // the bundle
        files[2].selected = false;
        state.setAppFiles(files);
        const QString left = files[2].url;
        state.uninstallSelected();
        QTRY_VERIFY(!state.busy());
        // The files are gathered again, and the kept bundle and the deselected item remain, in
        // that order.
        QTRY_COMPARE(urls(state.appFiles()), (QStringList { app, left }));
        // Keeping the bundle keeps both the choice and the application in the list.
        QCOMPARE(state.selectedApp(), app);
        QCOMPARE(state.apps().size(), 1);
    }

    void emptyVendorFolders_data()
    {
        // bundle is the bundle's path, with ~ for the user's home; others are entries written into
        // its folder; removed says whether removeEmptyParent should delete that folder.
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<bool>("removed");
        const QString vendor = QStringLiteral("/Applications/Vendor/X.app");
        // A vendor folder directly under /Applications goes when it holds nothing, or only
        // .DS_Store and .localized; any other entry keeps it.
        QTest::newRow("nothing else") << vendor << QStringList {} << true;
        QTest::newRow("the Finder's files") << vendor << QStringList { ".DS_Store", ".localized" } << true;
        QTest::newRow("another file") << vendor << QStringList { ".DS_Store", "readme" } << false;
        // A folder named .DS_Store with something inside counts as other content, so the vendor
        // folder stays.
        QTest::newRow("a folder named like the Finder's file")
            << vendor << QStringList { ".DS_Store/precious" } << false;
        QTest::newRow("the user's applications")
            << "~/Applications/Vendor/X.app" << QStringList { ".DS_Store" } << true;
        // Utilities, Setapp, a folder two levels down and anything outside an Applications folder
        // are kept, even when empty.
        QTest::newRow("utilities") << "/Applications/Utilities/X.app" << QStringList {} << false;
        QTest::newRow("setapp") << "/Applications/Setapp/X.app" << QStringList {} << false;
        QTest::newRow("two folders down") << "/Applications/A/B/X.app" << QStringList {} << false;
        QTest::newRow("elsewhere") << "/Library/Vendor/X.app" << QStringList {} << false;
    }
    void emptyVendorFolders()
    {
        QFETCH(QString, bundle);
        QFETCH(QStringList, others);
        QFETCH(bool, removed);
        // "~/X" maps into the test home by dropping the first two characters; any other path is
        // taken inside the test's system root.
        const QString path = bundle.startsWith(u'~') ? home(bundle.mid(2)) : sys(bundle);
        // Only the bundle's parent is created, so the call is given a path whose bundle does not
        // exist.
        const QString folder = path.left(path.lastIndexOf(u'/'));
        QDir().mkpath(folder);
        for (const QString& other : others)
            TestEnv::writeFile(folder + u'/' + other, "x");
        AppState::removeEmptyParent(path);
        QCOMPARE(!FS::exists(folder), removed);
        // A folder that stays must keep every entry, including those the Finder writes.
        if (!removed) {
            for (const QString& other : others)
                QVERIFY(FS::exists(folder + u'/' + other));
        }
    }

    // The user's own items go with the user's rights: a unit is disabled and stopped first
    // (whatever that says), an autostart entry only moved; each lands in the Trash with its
    // record.
    void startupItems()
    {
        // The built startup home lists 10 items, among them foo.service, owned by the user.
        StartupHome::build();
        const QString unit = StartupHome::path(QStringLiteral("foo.service"));
        const QString entry = StartupHome::path(QStringLiteral("markup.desktop"));
        AppState state;
        state.loadAgents();
        QTRY_COMPARE(state.agents().size(), 10);
        const AgentItem agent = agentAt(state, unit);
        QVERIFY(agent.userOwned);

        ShellRecorder shell;
        QSignalSpy reported(&state, &AppState::messageChanged);
        // Removal runs in the background, and the message signal marks its end.
        state.removeAgent(agent);
        QTRY_COMPARE(reported.size(), 1);
        // There is one user-level disable with --now, with the unit name single-quoted and errors
        // discarded.
        QCOMPARE(shell.lines, QStringList { "systemctl --user disable --now -- 'foo.service' 2>/dev/null" });
        // The message names the unit without its .service suffix.
        QCOMPARE(state.message(), LF("“%@” desativado e movido para a Lixeira.", QStringLiteral("foo")));
        QVERIFY(!FS::exists(unit));
        QVERIFY(FS::exists(inTrash("foo.service")));
        // The Trash record keeps the unit's original path.
        QVERIFY(record("foo.service").contains(pathLine(unit)));
        QTRY_COMPARE(state.agents().size(), 9);

        // An autostart entry is only moved, so no new shell line appears, and the message carries
        // the entry's listed name with its markup untouched.
        state.removeAgent(agentAt(state, entry));
        QTRY_COMPARE(reported.size(), 2);
        QCOMPARE(shell.lines.size(), 1);
        QCOMPARE(state.message(), LF("“%@” desativado e movido para a Lixeira.", QStringLiteral("<b>x</b>")));
        QVERIFY(record("markup.desktop").contains(pathLine(entry)));
        QTRY_COMPARE(state.agents().size(), 8);

        // The file went meanwhile: the disabling still runs, the move reports why it failed.
        state.removeAgent(agent);
        // The same item, now stale, is removed again: the disable runs a second time, then the
        // move fails with ENOENT, which the message reports.
        QTRY_COMPARE(reported.size(), 3);
        QCOMPARE(shell.lines.size(), 2);
        QCOMPARE(state.message(), LF("Não foi possível remover: %@", qt_error_string(ENOENT)));
        StartupHome::clear();
    }

    // A unit may take long to stop (systemd gives it up to 90 s): the window goes on meanwhile,
    // and the outcome comes when the command has ended.
    void aSlowUnitHoldsNothingUp()
    {
        StartupHome::build();
        const QString unit = StartupHome::path(QStringLiteral("foo.service"));
        AppState state;
        state.loadAgents();
        QTRY_COMPARE(state.agents().size(), 10);
        // The replacement runner writes these flags, and the test expects it to run on another
        // thread, hence the atomics.
        std::atomic<bool> stopping = false;
        std::atomic<bool> stopped = false;
        QSemaphore letGo;
        // The replacement process runner blocks up to 5 s on letGo, then reports a started command
        // with exit status 0.
        const Platform::ProcessRunner previous = Platform::setProcessRunner([&](const Platform::ProcessRequest&) {
            stopping = true;
            // The unit takes 5 s to stop, unless the test lets it go sooner.
            (void)letGo.tryAcquire(1, 5000);
            stopped = true;
            Platform::ProcessResult result;
            result.started = true;
            result.exitStatus = 0;
            return result;
        });
        // On any exit the runner is let go and awaited before the old one is restored, because the
        // lambda refers to this function's locals and must finish before they are destroyed.
        const auto restore = qScopeGuard([&] {
            letGo.release();
            QTRY_VERIFY(stopped);
            Platform::setProcessRunner(previous);
            StartupHome::clear();
        });
        // A 10 ms timer fires only while the event loop turns, so seeing it fire between stopping
        // and stopped proves the loop ran during the stop.
        QTimer turn;
        turn.setInterval(10);
        bool turnedWhileStopping = false;
        connect(&turn, &QTimer::timeout, this,
            [&] { turnedWhileStopping = turnedWhileStopping || (stopping && !stopped); });
        turn.start();

        QSignalSpy reported(&state, &AppState::messageChanged);
        state.removeAgent(agentAt(state, unit));
        // removeAgent returned before the runner finished, so the call did not wait for the unit.
        QVERIFY2(!stopped, "the GUI thread waited for the unit to stop");
        QTRY_VERIFY(turnedWhileStopping);
        // No outcome is reported while the command is still running.
        QCOMPARE(reported.size(), 0);
        letGo.release();
        // Once released, the outcome follows as soon as the command has ended.
        QTRY_COMPARE(reported.size(), 1);
        QCOMPARE(state.message(), LF("“%@” desativado e movido para a Lixeira.", QStringLiteral("foo")));
        QVERIFY(FS::exists(inTrash("foo.service")));
        QTRY_COMPARE(state.agents().size(), 9);
    }

    // A launchd job file that is a link is listed by what it holds, under the link's own path,
    // and removing it moves the link into the Trash: the file it leads to stays where it is.
    void aLinkedJobFile()
    {
        // The real job file holds the label com.example.linked in XML plist form and lies outside
        // LaunchAgents.
        const QString real = TestEnv::writeFile(home("elsewhere/real.plist"),
            AppFixtures::plist({ { "Label", "com.example.linked" } }, AppFixtures::Format::Xml));
        const QString link = home("Library/LaunchAgents/com.example.linked.plist");
        QDir().mkpath(home("Library/LaunchAgents"));
        QVERIFY(QFile::link(real, link));
        // The scope guard removes both folders however the test ends.
        const auto cleanUp = qScopeGuard([] {
            TestEnv::removeTree(home("elsewhere"));
            TestEnv::removeTree(home("Library/LaunchAgents"));
        });
        // Scanned as macOS, the link is read through for its label but listed under the link's own
        // path.
        const QList<AgentItem> agents = Sweeper::scanAgents(Platform::Host::MacOS);
        QCOMPARE(agents.size(), 1);
        const AgentItem agent = agents.first();
        AppState state;
        QCOMPARE(agent.label, QStringLiteral("com.example.linked"));
        QCOMPARE(agent.url, link);

        ShellRecorder shell;
        state.removeAgent(agent);
        QTRY_VERIFY(state.message());
        QCOMPARE(state.message(), LF("“%@” desativado e movido para a Lixeira.", QStringLiteral("com.example.linked")));
        QVERIFY(!FS::exists(link));
        // The Trash now holds the link itself, still a link, while the file it pointed to stays a
        // regular file.
        QVERIFY(QFileInfo(inTrash("com.example.linked.plist")).isSymLink());
        QVERIFY(QFileInfo(real).isFile());
    }

    // A bundle the user may not move goes first, through one administrator prompt, and is
    // never counted; a failed move is reported. The folder holding it is made immutable, which
    // stops even root (CI runs as root, for whom every other folder is writable).
    void aBundleOnlyTheAdministratorMayMove()
    {
        // Once it is made immutable below, /Applications refuses the bundle's move even to root.
        const QString applications = sys("/Applications");
        const QString app = bundle(applications + QStringLiteral("/Locked.app"), appInfo("com.example.locked"));
        TestEnv::writeFile(home("Library/Caches/com.example.locked/c"), QByteArray(3000, 'c'));
        AppState state;
        state.loadApps();
        QTRY_COMPARE(state.appSizes().size(), 1);
        state.selectApp(app);
        QTRY_COMPARE(state.appFiles().size(), 2);
        // This is the cache folder's size, the only amount expected to count.
        const qint64 leftover = state.appFiles().at(1).size;
        if (!TestEnv::setImmutable(applications, true))
            QSKIP("the file system or this process cannot make a folder immutable");
        const auto restore = qScopeGuard([&] { TestEnv::setImmutable(applications, false); });
        // This is checked before the uninstall so the test really covers a bundle the user may not
        // move.
        QVERIFY(!FS::isDeletable(app));

        // Prompts are granted, yet the move still fails because the folder is immutable.
        AdminRecorder admin(true);
        state.uninstallSelected();
        // The window is covered from the start, the prompt's time included.
        QVERIFY(state.busy());
        QTRY_VERIFY(!state.busy());
        const auto helper = Shell::rootHelperCommand({ Platform::RootOp::moveToTrash(applications,
            QStringLiteral("Locked.app"), Platform::trashFilesFolder(), QStringLiteral("Locked.app"), std::nullopt) });
        // There is exactly one prompt, carrying the encoded helper line that moves Locked.app into
        // the Trash, with the helper's list as its input.
        QCOMPARE(admin.commands, QList<QByteArray> { Platform::encodePath(helper->line) });
        QCOMPARE(admin.inputs, QList<QByteArray> { helper->input });
        // The refused move is reported with EPERM.
        QCOMPARE(state.message(), LF("Não removido: %@", qt_error_string(EPERM)));
        // The leftover went; the bundle stays, chosen, with its files gathered again.
        QVERIFY(FS::exists(inTrash("com.example.locked")));
        // Only the leftover's bytes count; the bundle, never moved, adds nothing.
        QCOMPARE(state.celebrate(), (AppState::Celebration { 0, leftover }));
        // Gathered again after the uninstall, the list holds only the bundle, since the cache has
        // gone.
        QTRY_COMPARE(urls(state.appFiles()), QStringList { app });
        QCOMPARE(state.selectedApp(), app);
    }

    // A bundle gone before the uninstall asks for no password: there is nothing to move.
    void aVanishedBundle()
    {
        const QString app = bundle(sys("/Applications/Gone.app"), appInfo("com.example.gone"));
        AppState state;
        state.loadApps();
        QTRY_COMPARE(state.appSizes().size(), 1);
        state.selectApp(app);
        QTRY_COMPARE(state.appFiles().size(), 1);
        // The bundle is removed after it was chosen and its one file was gathered.
        TestEnv::removeTree(app);
        AdminRecorder admin(true);
        state.uninstallSelected();
        QTRY_VERIFY(!state.selectedApp());
        // With nothing to move there is no prompt and no message, and the application leaves the
        // list.
        QVERIFY(admin.commands.isEmpty());
        QVERIFY(!state.message());
        QVERIFY(state.apps().isEmpty());
    }

    // Units of every user and of the system go through one administrator prompt, which first
    // disables the unit and then has root move the file into the user's Trash.
    void startupItemsOfTheSystem()
    {
        StartupHome::build();
        const QString shared = StartupHome::path(QStringLiteral("shared.service"));
        const QString job = StartupHome::path(QStringLiteral("job.service"));
        AppState state;
        state.loadAgents();
        QTRY_COMPARE(state.agents().size(), 10);
        // The line, then the list the helper reads from it.
        const auto command = [](const QString& disable, const QString& path) {
            const QString name = path.section(u'/', -1);
            const auto helper = Shell::rootHelperCommand({ Platform::RootOp::moveToTrash(
                path.section(u'/', 0, -2), name, Platform::trashFilesFolder(), name, std::nullopt) });
            // The expected prompt is the disable line with standard input from /dev/null, followed
            // by the helper's line, all encoded, plus the helper's input list. The move takes the
            // unit's folder and name into the Trash under the same name.
            return QList<QByteArray> { Platform::encodePath(disable + " </dev/null; " + helper->line), helper->input };
        };
        {
            // After a dismissed prompt the list is reloaded once, yet the file stays and all 10
            // items remain. The message reports the cancel, and shared.service gets --global
            // disable without --now.
            AdminRecorder dismissed(false);
            QSignalSpy reloaded(&state, &AppState::agentsChanged);
            state.removeAgent(agentAt(state, shared));
            QTRY_COMPARE(reloaded.size(), 1);
            QCOMPARE(dismissed.commands + dismissed.inputs,
                command("systemctl --global disable -- 'shared.service' 2>/dev/null", shared));
            QCOMPARE(state.message(), LF("Não removido: %@", L("Cancelado")));
            QVERIFY(FS::exists(shared));
            QCOMPARE(state.agents().size(), 10);
        }
        // A granted prompt for a system unit runs disable --now, then root moves the file, and the
        // list drops to 9.
        AdminRecorder granted(true);
        state.removeAgent(agentAt(state, job));
        QTRY_COMPARE(state.agents().size(), 9);
        QCOMPARE(
            granted.commands + granted.inputs, command("systemctl disable --now -- 'job.service' 2>/dev/null", job));
        QCOMPARE(state.message(), LF("“%@” desativado e movido para a Lixeira.", QStringLiteral("job")));
        QVERIFY(!FS::exists(job));
        QVERIFY(FS::exists(inTrash("job.service")));
        // The record keeps the unit's original path, just as for the user's own unit.
        QVERIFY(record("job.service").contains(pathLine(job)));
        // The alias that pointed at it stays where it was, now dangling: it was never listed.
        QVERIFY(FS::exists(StartupHome::path(QStringLiteral("alias.service"))));
        StartupHome::clear();
    }
};

HALCYRA_TEST_MAIN_GUI(AppStateScansTest)
#include "tst_appstate_scans.moc"
