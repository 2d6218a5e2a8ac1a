// The root helper as the administrator prompt runs it: the real program, as root, on real
// folders, fed the arguments that rootHelperArguments() makes.
#include "tests/support/TestEnv.h"

#include "platform/FileTree.h"
#include "platform/PathCodec.h"
#include "platform/Process.h"
#include "platform/RootHelper.h"
#include "platform/UniqueFd.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using Platform::RootOp;

struct Run {
    int exitStatus = -1;
    QList<Platform::RootResult> results;
};

Run runHelper(const QList<RootOp>& ops)
{
    QList<QByteArray> arguments;
    for (const QString& argument : Platform::rootHelperArguments(ops))
        arguments << Platform::encodePath(argument);
    const auto result
        = Platform::spawnProcess({ Platform::encodePath(*Platform::rootHelperProgram()), arguments, false });
    return { result.exitStatus, Platform::rootHelperResults(QString::fromUtf8(result.out), ops.size()) };
}

int runRaw(const QList<QByteArray>& arguments)
{
    return Platform::spawnProcess({ Platform::encodePath(*Platform::rootHelperProgram()), arguments, false })
        .exitStatus;
}

bool exists(const QString& path)
{
    struct stat st { };
    return ::lstat(Platform::encodePath(path).constData(), &st) == 0;
}

struct stat statOf(const QString& path)
{
    struct stat st { };
    ::lstat(Platform::encodePath(path).constData(), &st);
    return st;
}

} // namespace

class RootHelperTest : public QObject {
    Q_OBJECT

    QString scratch;

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the helper is root's");
        QVERIFY(Platform::rootHelperProgram());
    }
    void init() { scratch = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/scratch")); }

    // One run carries every operation of one prompt, each with its own result, in order.
    void oneRunManyOperations()
    {
        const QString folder = scratch + QStringLiteral("/Caches");
        const QString trash = scratch + QStringLiteral("/Trash");
        TestEnv::writeFile(folder + QStringLiteral("/gone/blob"), "x");
        TestEnv::writeFile(folder + QStringLiteral("/log"), "first");
        TestEnv::writeFile(folder + QStringLiteral("/it's\nodd"), "second");
        TestEnv::writeFile(trash + QStringLiteral("/log 1-0"), "already in the Trash");
        const Run run = runHelper({ RootOp::remove(folder, QStringLiteral("gone")),
            RootOp::moveToTrash(folder, QStringLiteral("log"), trash, QStringLiteral("log 1-0"), std::nullopt),
            RootOp::moveToTrash(folder, QStringLiteral("it's\nodd"), trash, QStringLiteral("it's\nodd 1-1"), 65534),
            RootOp::remove(folder, QStringLiteral("missing")) });
        QCOMPARE(run.exitStatus, 0);
        QCOMPARE(run.results.size(), 4);
        QVERIFY(run.results[0].done && !exists(folder + QStringLiteral("/gone")));
        // A taken name is never replaced: the next free one is used.
        QVERIFY(run.results[1].done);
        QCOMPARE(run.results[1].trashName, QStringLiteral("log 1-0.2"));
        QCOMPARE(statOf(trash + QStringLiteral("/log 1-0.2")).st_uid, uid_t(0));
        QCOMPARE(statOf(trash + QStringLiteral("/log 1-0")).st_size, off_t(20));
        QCOMPARE(run.results[2].trashName, QStringLiteral("it's\nodd 1-1"));
        QCOMPARE(statOf(trash + QStringLiteral("/it's\nodd 1-1")).st_uid, uid_t(65534));
        QVERIFY(!run.results[3].done);
        QCOMPARE(run.results[3].error, ENOENT);
    }

    // Given back as after chown -R -h: everything below, links themselves, never what a link
    // points at; a file with another name elsewhere stays as it is.
    void givingBack()
    {
        const QString folder = scratch + QStringLiteral("/Logs");
        const QString trash = TestEnv::freshFolder(scratch + QStringLiteral("/Trash"));
        const QString outside = TestEnv::writeFile(scratch + QStringLiteral("/etc/shadow"), "root only");
        TestEnv::writeFile(folder + QStringLiteral("/app/deep/log"), "log");
        QVERIFY(QFile::link(outside, folder + QStringLiteral("/app/link")));
        QCOMPARE(::link(Platform::encodePath(outside).constData(),
                     Platform::encodePath(folder + QStringLiteral("/app/hard")).constData()),
            0);
        const Run run = runHelper(
            { RootOp::moveToTrash(folder, QStringLiteral("app"), trash, QStringLiteral("app 1-0"), 65534) });
        QVERIFY(run.results[0].done);
        const QString moved = trash + QStringLiteral("/app 1-0");
        for (const char* mine : { "", "/deep", "/deep/log", "/link" })
            QCOMPARE(statOf(moved + QLatin1String(mine)).st_uid, uid_t(65534));
        QCOMPARE(statOf(moved + QStringLiteral("/hard")).st_uid, uid_t(0));
        QCOMPARE(statOf(outside).st_uid, uid_t(0));
    }

    // Root gives back only what the move took from the user: what root or the user owns. A
    // user who can write a shared folder moves another user's private file into her own cache
    // folder and has root trash that folder for her: the other user's entries stay theirs,
    // with all they hold, and device nodes and FIFOs stay as they are.
    void givingBackOnlyWhatWasTheUsers_data()
    {
        QTest::addColumn<QString>("kind"); // file, folder, fifo, device, link
        QTest::addColumn<int>("owner"); // of the entry in the moved folder
        QTest::addColumn<int>("after");
        QTest::newRow("the user's file") << "file" << 65534 << 65534;
        QTest::newRow("root's file") << "file" << 0 << 65534;
        QTest::newRow("another user's file") << "file" << 1001 << 1001;
        QTest::newRow("root's folder") << "folder" << 0 << 65534;
        QTest::newRow("another user's folder") << "folder" << 1001 << 1001;
        QTest::newRow("root's link") << "link" << 0 << 65534;
        QTest::newRow("another user's link") << "link" << 1001 << 1001;
        QTest::newRow("root's FIFO") << "fifo" << 0 << 0;
        QTest::newRow("root's device node") << "device" << 0 << 0;
    }
    void givingBackOnlyWhatWasTheUsers()
    {
        QFETCH(QString, kind);
        QFETCH(int, owner);
        QFETCH(int, after);
        const QString folder = scratch + QStringLiteral("/Caches");
        const QString trash = TestEnv::freshFolder(scratch + QStringLiteral("/Trash"));
        const QString moved = folder + QStringLiteral("/app");
        QDir().mkpath(moved);
        QCOMPARE(::chown(Platform::encodePath(moved).constData(), 65534, 65534), 0);
        const QByteArray entry = Platform::encodePath(moved + QStringLiteral("/entry"));
        if (kind == QLatin1String("file")) {
            TestEnv::writeFile(Platform::decodePath(entry), "private");
            QCOMPARE(::chmod(entry.constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            // What root keeps inside another user's folder is not the user's either.
            TestEnv::writeFile(Platform::decodePath(entry) + QStringLiteral("/roots"), "root's");
        } else if (kind == QLatin1String("link")) {
            QCOMPARE(::symlink("/etc/passwd", entry.constData()), 0);
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(entry.constData(), 0600), 0);
        } else if (::mknod(entry.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
            QSKIP("this machine does not let the test make a device node");
        }
        QCOMPARE(::lchown(entry.constData(), uid_t(owner), gid_t(owner)), 0);

        const Run run = runHelper(
            { RootOp::moveToTrash(folder, QStringLiteral("app"), trash, QStringLiteral("app 1-0"), 65534) });
        QVERIFY(run.results[0].done);
        const QString inTrash = trash + QStringLiteral("/app 1-0");
        QCOMPARE(statOf(inTrash).st_uid, uid_t(65534));
        QCOMPARE(int(statOf(inTrash + QStringLiteral("/entry")).st_uid), after);
        if (kind == QLatin1String("folder")) // what root keeps in root's folder was the user's
            QCOMPARE(statOf(inTrash + QStringLiteral("/entry/roots")).st_uid, uid_t(owner == 0 ? 65534 : 0));
    }

    // Whatever stands under the moved item's name when it is given back must be that item:
    // another file put there meanwhile is given nothing.
    void onlyTheMovedItemIsGivenBack()
    {
        const QString trash = TestEnv::freshFolder(scratch + QStringLiteral("/Trash"));
        const QString moved = TestEnv::writeFile(scratch + QStringLiteral("/moved"), "moved");
        const QString swapped = TestEnv::writeFile(trash + QStringLiteral("/entry"), "root's");
        const Platform::UniqueFd folder = Platform::openPinnedFolder(Platform::encodePath(trash));
        QVERIFY(folder.valid());
        const struct stat was = statOf(moved);
        QCOMPARE(Platform::giveTreeAt(folder.get(), "entry", 65534, { was.st_dev, was.st_ino }), ESTALE);
        QCOMPARE(statOf(swapped).st_uid, uid_t(0));
        const struct stat is = statOf(swapped);
        QCOMPARE(Platform::giveTreeAt(folder.get(), "entry", 65534, { is.st_dev, is.st_ino }), 0);
        QCOMPARE(statOf(swapped).st_uid, uid_t(65534));
    }

    // Exactly ".DS_Store" and ".localized" go, as files, then a plain rmdir.
    void removingAnEmptiedFolder_data()
    {
        QTest::addColumn<QStringList>("holds");
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("only the two") << QStringList { ".DS_Store", ".localized" } << 0 << QStringList {};
        QTest::newRow("empty") << QStringList {} << 0 << QStringList {};
        QTest::newRow("something else too")
            << QStringList { ".DS_Store", "Other.app/x" } << int(ENOTEMPTY) << QStringList { "Other.app" };
        QTest::newRow("a folder named .DS_Store")
            << QStringList { ".DS_Store/x" } << int(ENOTEMPTY) << QStringList { ".DS_Store" };
    }
    void removingAnEmptiedFolder()
    {
        QFETCH(QStringList, holds);
        QFETCH(int, error);
        QFETCH(QStringList, left);
        const QString applications = scratch + QStringLiteral("/Applications");
        const QString vendor = TestEnv::freshFolder(applications + QStringLiteral("/Vendor"));
        for (const QString& item : holds)
            TestEnv::writeFile(vendor + u'/' + item, "x");
        const Run run = runHelper({ RootOp::removeEmptied(applications, QStringLiteral("Vendor")) });
        QCOMPARE(run.results[0].done, error == 0);
        QCOMPARE(run.results[0].error, error);
        QStringList found = QDir(vendor).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(found, left);
        QCOMPARE(exists(vendor), error != 0);
    }

    // A folder that is, or lies behind, a link is never entered: the operation fails and
    // nothing where the link leads changes.
    void foldersAreNeverReachedThroughLinks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("remove") << "remove";
        QTest::newRow("move to the Trash") << "trash";
        QTest::newRow("Trash behind a link") << "trashLink";
        QTest::newRow("remove an emptied folder") << "emptied";
    }
    void foldersAreNeverReachedThroughLinks()
    {
        QFETCH(QString, kind);
        const QString victim = scratch + QStringLiteral("/victim");
        TestEnv::writeFile(victim + QStringLiteral("/item/.DS_Store"), "root only");
        const QString real = TestEnv::freshFolder(scratch + QStringLiteral("/real"));
        QVERIFY(QFile::link(victim, scratch + QStringLiteral("/link")));
        QVERIFY(QFile::link(scratch, real + QStringLiteral("/up")));
        const QString trash = TestEnv::freshFolder(scratch + QStringLiteral("/Trash"));
        RootOp op = RootOp::remove(scratch + QStringLiteral("/link"), QStringLiteral("item"));
        if (kind == QLatin1String("trash"))
            op = RootOp::moveToTrash(
                scratch + QStringLiteral("/link"), QStringLiteral("item"), trash, QStringLiteral("item"), 65534);
        if (kind == QLatin1String("trashLink")) {
            TestEnv::writeFile(real + QStringLiteral("/item"), "x");
            op = RootOp::moveToTrash(
                real, QStringLiteral("item"), scratch + QStringLiteral("/link"), QStringLiteral("moved"), 65534);
        }
        if (kind == QLatin1String("emptied"))
            op = RootOp::removeEmptied(real + QStringLiteral("/up/link"), QStringLiteral("item"));
        const Run run = runHelper({ op });
        QCOMPARE(run.exitStatus, 0);
        QVERIFY(!run.results[0].done);
        QCOMPARE(run.results[0].error, ELOOP);
        QVERIFY(exists(victim + QStringLiteral("/item/.DS_Store")));
        QCOMPARE(statOf(victim + QStringLiteral("/item")).st_uid, uid_t(0));
        QVERIFY(!exists(victim + QStringLiteral("/moved")));
    }

    // A tree deeper than the helper may open descriptors is removed whole, as a shallow one
    // is: a link at its bottom goes as the link.
    void removingAtAnyDepth()
    {
        const QString folder = scratch + QStringLiteral("/Caches");
        QString bottom = folder + QStringLiteral("/deep");
        for (int level = 0; level < 1100; ++level)
            bottom += QStringLiteral("/d");
        TestEnv::writeFile(bottom + QStringLiteral("/file"), "junk");
        const QString outside = TestEnv::writeFile(scratch + QStringLiteral("/elsewhere/precious"), "keep");
        QVERIFY(QFile::link(scratch + QStringLiteral("/elsewhere"), bottom + QStringLiteral("/link")));
        Run run;
        {
            const TestEnv::FewDescriptors few(64); // the helper inherits the limit
            run = runHelper({ RootOp::remove(folder, QStringLiteral("deep")) });
        }
        QCOMPARE(run.exitStatus, 0);
        QVERIFY(run.results[0].done);
        QVERIFY(!exists(folder + QStringLiteral("/deep")));
        QVERIFY(exists(outside));
    }

    // A tree deeper than a process may open descriptors is given back whole, as a shallow one
    // is, by the helper after its move and by a direct call alike: every folder on the way down,
    // and at the bottom a file and a link itself, never what the link points at.
    void givingBackAtAnyDepth_data()
    {
        QTest::addColumn<bool>("helper");
        QTest::newRow("through the root helper") << true;
        QTest::newRow("as a direct call") << false;
    }
    void givingBackAtAnyDepth()
    {
        QFETCH(bool, helper);
        constexpr int depth = 1100;
        const QString folder = scratch + QStringLiteral("/Caches");
        const QString trash = TestEnv::freshFolder(scratch + QStringLiteral("/Trash"));
        QString bottom = (helper ? folder : trash) + QStringLiteral("/deep");
        for (int level = 0; level < depth; ++level)
            bottom += QStringLiteral("/d");
        TestEnv::writeFile(bottom + QStringLiteral("/file"), "junk");
        const QString outside = TestEnv::writeFile(scratch + QStringLiteral("/elsewhere/precious"), "keep");
        QVERIFY(QFile::link(outside, bottom + QStringLiteral("/link")));
        QString moved = trash + QStringLiteral("/deep");
        if (helper) {
            Run run;
            {
                const TestEnv::FewDescriptors few(64); // the helper inherits the limit
                run = runHelper(
                    { RootOp::moveToTrash(folder, QStringLiteral("deep"), trash, QStringLiteral("deep 1-0"), 65534) });
            }
            QCOMPARE(run.exitStatus, 0);
            QVERIFY(run.results[0].done);
            moved = trash + QStringLiteral("/deep 1-0");
        } else {
            const Platform::UniqueFd in = Platform::openPinnedFolder(Platform::encodePath(trash));
            QVERIFY(in.valid());
            const struct stat was = statOf(moved);
            const TestEnv::FewDescriptors few(64);
            QCOMPARE(Platform::giveTreeAt(in.get(), "deep", 65534, { was.st_dev, was.st_ino }), 0);
        }
        QString level = moved;
        for (int below = 0; below <= depth; ++below) {
            if (below > 0)
                level += QStringLiteral("/d");
            QVERIFY2(statOf(level).st_uid == 65534, qPrintable(QStringLiteral("%1 levels down").arg(below)));
        }
        QCOMPARE(statOf(level + QStringLiteral("/file")).st_uid, uid_t(65534));
        QCOMPARE(statOf(level + QStringLiteral("/link")).st_uid, uid_t(65534));
        QCOMPARE(statOf(outside).st_uid, uid_t(0));
    }

    // A list that is not well formed is refused whole: nothing of it is done.
    void malformedLists_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        const QByteArray folder = Platform::encodePath(TestEnv::root() + QStringLiteral("/scratch"));
        QTest::newRow("unknown operation") << QList<QByteArray> { "remove", folder, "keep", "chmod", folder, "keep" };
        QTest::newRow("missing argument") << QList<QByteArray> { "remove", folder, "keep", "remove", folder };
        QTest::newRow("a name with a slash") << QList<QByteArray> { "remove", folder, "keep", "remove", folder, "a/b" };
        QTest::newRow("dot-dot") << QList<QByteArray> { "remove", folder, "keep", "remove", folder, ".." };
        QTest::newRow("empty name") << QList<QByteArray> { "remove", folder, "keep", "remove", folder, "" };
        QTest::newRow("relative folder") << QList<QByteArray> { "remove", folder, "keep", "remove", "scratch", "x" };
        QTest::newRow("Trash name with a slash")
            << QList<QByteArray> { "remove", folder, "keep", "trash", folder, "x", folder, "../x", "-" };
        QTest::newRow("not a user") << QList<QByteArray> { "remove", folder, "keep", "trash", folder, "x", folder, "y",
            "root" };
    }
    void malformedLists()
    {
        QFETCH(QList<QByteArray>, arguments);
        const QString keep = TestEnv::writeFile(scratch + QStringLiteral("/keep"), "keep");
        QCOMPARE(runRaw(arguments), 2);
        QVERIFY(exists(keep));
    }

    // What the prompt runs is the very file that was checked: a link on the way (one its owner
    // could point elsewhere later) is resolved, and a helper others could replace is refused.
    void theProgramIsTheFileChecked_data()
    {
        QTest::addColumn<QStringList>("candidates"); // from the scratch folder; "HELPER" is the real one
        QTest::addColumn<QString>("found"); // likewise; empty for none
        QTest::newRow("the helper itself") << QStringList { "HELPER" } << "HELPER";
        QTest::newRow("through a linked folder") << QStringList { "bin-link/halcyra-roothelper" } << "HELPER";
        QTest::newRow("a linked file") << QStringList { "helper-link" } << "HELPER";
        QTest::newRow("missing, then the helper") << QStringList { "missing/halcyra-roothelper", "HELPER" } << "HELPER";
        QTest::newRow("a copy others may replace") << QStringList { "open/halcyra-roothelper", "HELPER" } << "";
    }
    void theProgramIsTheFileChecked()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QString, found);
        const QString helper = *Platform::rootHelperProgram();
        const QString folder = helper.section(u'/', 0, -2);
        QVERIFY(QFile::link(folder, scratch + QStringLiteral("/bin-link")));
        QVERIFY(QFile::link(helper, scratch + QStringLiteral("/helper-link")));
        QDir().mkpath(scratch + QStringLiteral("/open"));
        QVERIFY(QFile::copy(helper, scratch + QStringLiteral("/open/halcyra-roothelper")));
        QCOMPARE(::chmod(Platform::encodePath(scratch + QStringLiteral("/open")).constData(), 0777), 0);
        // The test's world lies in a folder only root may change, as an installed app does.
        QCOMPARE(::chmod(Platform::encodePath(scratch).constData(), 0755), 0);
        const auto place = [&](const QString& name) { return name == "HELPER" ? helper : scratch + u'/' + name; };
        QStringList paths;
        for (const QString& candidate : candidates)
            paths << place(candidate);
        QCOMPARE(Platform::rootHelperProgramAmong(paths).value_or(QString()), found.isEmpty() ? found : place(found));
    }

    // With "-" alone, the list comes on the standard input, each word ended by a zero byte:
    // read whole, or refused whole.
    void aListOnTheStandardInput_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::addColumn<int>("exitStatus");
        QTest::newRow("as made") << true << 0;
        QTest::newRow("without its last zero byte") << false << 2;
    }
    void aListOnTheStandardInput()
    {
        QFETCH(bool, whole);
        QFETCH(int, exitStatus);
        const QString folder = scratch + QStringLiteral("/Caches");
        TestEnv::writeFile(folder + QStringLiteral("/two\nlines"), "x");
        TestEnv::writeFile(folder + QStringLiteral("/keep"), "x");
        QByteArray input = Platform::rootHelperInput({ RootOp::remove(folder, QStringLiteral("two\nlines")) });
        if (!whole)
            input.chop(1);
        const auto result = Platform::spawnProcess(
            { Platform::encodePath(*Platform::rootHelperProgram()), { QByteArrayLiteral("-") }, false, input });
        QCOMPARE(result.exitStatus, exitStatus);
        QCOMPARE(exists(folder + QStringLiteral("/two\nlines")), !whole);
        QVERIFY(exists(folder + QStringLiteral("/keep")));
        QCOMPARE(Platform::rootHelperResults(QString::fromUtf8(result.out), 1).value(0).done, whole);
        // Nothing at all to read is no list either.
        QCOMPARE(
            Platform::spawnProcess({ Platform::encodePath(*Platform::rootHelperProgram()), { "-" }, false }).exitStatus,
            2);
    }

    void readingResults()
    {
        const QString output = QStringLiteral("launchctl: not found\n"
                                              "root-op 1 done caf%E9%0A%20x\n"
                                              "root-op 0 failed 13\n"
                                              "root-op 7 done\n"
                                              "root-op x done\n");
        const QList<Platform::RootResult> results = Platform::rootHelperResults(output, 3);
        QCOMPARE(results.size(), 3);
        QVERIFY(!results[0].done);
        QCOMPARE(results[0].error, EACCES);
        QVERIFY(results[1].done);
        QCOMPARE(Platform::encodePath(results[1].trashName), QByteArray("caf\xe9\n x"));
        QVERIFY(!results[2].done);
        QCOMPARE(results[2].error, 0); // never ran
    }
};

HALCYRA_TEST_MAIN_CORE(RootHelperTest)
#include "tst_roothelper.moc"
