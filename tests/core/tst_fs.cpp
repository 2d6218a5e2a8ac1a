/*
 * Tests for FS, run against a scratch folder that init recreates before every slot and row. Sizes
 * are checked against allocated blocks rather than logical length, across hidden items, packages,
 * links, unreadable folders and names that are not UTF-8. removeTree is checked for keeping to one
 * file system, reaching any depth under a descriptor limit, refusing dot-dot and honouring a stop
 * flag. Listing, isDir, isProtected, the full-disk-access probe and the machine totals follow.
 * Slots that mount need root and skip without it.
 */
#include "tests/support/Mounts.h"
#include "tests/support/TestEnv.h"

#include "core/FS.h"
#include "platform/PathCodec.h"
#include "platform/Privacy.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <atomic>
#include <optional>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses lstat, so a link gives its own blocks and not its target's. st_blocks counts 512-byte units
// on any file system, so a one-byte file in a 4096-byte block reports 8 units, or 4096 bytes. The
// result is -1 when the path cannot be stat'ed.
qint64 allocated(const QString& path)
{
    struct stat st { };
    if (::lstat(Platform::encodePath(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_blocks) * 512;
}

// Creates the link's parent folders first, so a link can be placed in a folder that does not exist
// yet. A failed QVERIFY here only returns from this helper: the failure is recorded, but the
// calling slot goes on.
void link(const QString& target, const QString& at)
{
    QDir().mkpath(QFileInfo(at).absolutePath());
    QVERIFY(QFile::link(target, at));
}

} // namespace

class FsTest : public QObject {
    Q_OBJECT

    QString scratch;

private slots:
    // Runs before every slot and every data row, so each one starts with an empty scratch folder.
    void init() { scratch = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/scratch")); }

    void home() { QCOMPARE(FS::home(), TestEnv::home()); }

    void pretty_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("absolute");
        QTest::addColumn<QString>("expected");
        // The relative column is appended to the test home and the absolute column is used as
        // given. An empty expected value means the path must come back unchanged.
        QTest::newRow("home itself") << ""
                                     << ""
                                     << "~";
        QTest::newRow("inside") << "/Library/Caches"
                                << ""
                                << "~/Library/Caches";
        QTest::newRow("outside") << ""
                                 << "/usr/local/bin"
                                 << "/usr/local/bin";
        // The home path followed by 2/Documents names a sibling folder whose name merely starts
        // with the home's name, so it must not become a tilde path.
        QTest::newRow("sibling sharing the prefix") << "2/Documents"
                                                    << ""
                                                    << "";
    }
    void pretty()
    {
        QFETCH(QString, relative);
        QFETCH(QString, absolute);
        QFETCH(QString, expected);
        const QString path = absolute.isEmpty() ? TestEnv::home() + relative : absolute;
        QCOMPARE(FS::pretty(path), expected.isEmpty() ? path : expected);
    }

    void sizeOfSimpleThings()
    {
        // A missing path and an empty folder both count as zero rather than as an error.
        QCOMPARE(FS::size(scratch + QStringLiteral("/missing")), qint64(0));
        QDir().mkpath(scratch + QStringLiteral("/empty"));
        QCOMPARE(FS::size(scratch + QStringLiteral("/empty")), qint64(0));

        const QString one = TestEnv::writeFile(scratch + QStringLiteral("/one/byte"), "x");
        const qint64 block = allocated(one);
        // Sizes count allocation, not length. The whole block must exceed the one byte written, or
        // the comparisons below could not tell the two apart.
        QVERIFY2(block > 1, "a one-byte file takes a whole allocation block");
        QCOMPARE(FS::size(one), block);
        // The folder holding the file reports exactly the file's blocks, so a folder's own
        // allocation is left out of its size.
        QCOMPARE(FS::size(scratch + QStringLiteral("/one")), block);
    }

    void sizeCountsHiddenItemsAndPackages()
    {
        const QString tree = scratch + QStringLiteral("/tree");
        const QString a = TestEnv::writeFile(tree + QStringLiteral("/.hidden/deep/a"), QByteArray(10000, 'a'));
        const QString b
            = TestEnv::writeFile(tree + QStringLiteral("/Some.app/Contents/MacOS/b"), QByteArray(5000, 'b'));
        const QString c = TestEnv::writeFile(tree + QStringLiteral("/.c"), QByteArray(1, 'c'));
        // The hidden folder, the .app package and the hidden file are all counted, each by its
        // allocated blocks.
        QCOMPARE(FS::size(tree), allocated(a) + allocated(b) + allocated(c));
    }

    void sizeNeverFollowsLinks()
    {
        const QString outside = scratch + QStringLiteral("/outside");
        const QString big = TestEnv::writeFile(outside + QStringLiteral("/big"), QByteArray(200000, 'x'));
        const QString tree = scratch + QStringLiteral("/tree");
        const QString small = TestEnv::writeFile(tree + QStringLiteral("/small"), "s");
        link(big, tree + QStringLiteral("/link-to-file"));
        link(outside, tree + QStringLiteral("/link-to-folder"));
        // This link points back to the tree's own root, so a walk that followed links would never
        // end.
        link(tree, tree + QStringLiteral("/sub/loop"));
        link(scratch + QStringLiteral("/nowhere"), tree + QStringLiteral("/dangling"));

        // Only the one real file counts; none of the four links adds its target.
        QCOMPARE(FS::size(tree), allocated(small));
        // The item itself is a link: its own size, not its target's.
        QCOMPARE(
            FS::size(tree + QStringLiteral("/link-to-folder")), allocated(tree + QStringLiteral("/link-to-folder")));
        // The 200,000-byte file reached through the link is not counted in the link's size.
        QVERIFY(FS::size(tree + QStringLiteral("/link-to-file")) < allocated(big));
    }

    void sizePassesOverUnreadableFolders()
    {
        const QString tree = scratch + QStringLiteral("/tree");
        const QString readable = TestEnv::writeFile(tree + QStringLiteral("/open/a"), "a");
        TestEnv::writeFile(tree + QStringLiteral("/closed/b"), QByteArray(50000, 'b'));
        // With write-only permission, the owner can neither list the folder nor enter it.
        QFile::setPermissions(tree + QStringLiteral("/closed"), QFileDevice::WriteOwner);
        // The walk runs through asUnprivileged, which hands back an optional; the count travels as
        // text and is read back with toLongLong below.
        const auto size = TestEnv::asUnprivileged([&] { return QByteArray::number(FS::size(tree)); });
        // Permissions are restored before any check, so a failing check cannot leave behind a
        // folder that the next init is unable to clear.
        QFile::setPermissions(
            tree + QStringLiteral("/closed"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(size.has_value());
        QCOMPARE(size->toLongLong(), allocated(readable));
    }

    void namesThatAreNotUtf8()
    {
        const QByteArray folder = Platform::encodePath(scratch);
        const QByteArray name = folder + "/caf\xe9 \xff\xfe.txt";
        // The file is created from the raw bytes, bypassing QString, so its name holds bytes that
        // are not valid UTF-8.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "hello", 5), ssize_t(5));
        ::close(fd);

        const QList<FS::Child> children = FS::children(scratch, false);
        QCOMPARE(children.size(), 1);
        // The listed path must encode back to the exact bytes on disk, and size must reach the
        // file through that path.
        QCOMPARE(Platform::encodePath(children.first().path), name);
        QVERIFY(FS::size(children.first().path) > 0);
        QCOMPARE(FS::size(scratch), FS::size(children.first().path));
    }

    // Deleting for good stays on the item's own file system, as rm --one-file-system does:
    // what is mounted inside is left whole, and the item stays, a failure.
    void removeTreeStaysOnOneFileSystem_data()
    {
        QTest::addColumn<bool>("bind");
        QTest::newRow("a tmpfs") << false;
        QTest::newRow("a bind mount of the same file system") << true;
    }
    void removeTreeStaysOnOneFileSystem()
    {
        QFETCH(bool, bind);
        if (::geteuid() != 0)
            QSKIP("mounting needs root");
        // The item gets some contents and an unrelated source folder is made; the mount goes at
        // item/sub/mounted.
        const QString item = scratch + QStringLiteral("/Caches/com.example.app");
        TestEnv::writeFile(item + QStringLiteral("/blob"), "junk");
        TestEnv::writeFile(item + QStringLiteral("/sub/more"), "junk");
        const QString source = TestEnv::writeFile(scratch + QStringLiteral("/elsewhere/precious"), "keep");
        const QString mountPoint = item + QStringLiteral("/sub/mounted");
        QDir().mkpath(mountPoint);
        const QByteArray at = Platform::encodePath(mountPoint);
        // The bind row mounts the elsewhere folder, which is on the same file system, over the
        // mount point; the other row mounts a fresh one-megabyte tmpfs.
        const int mounted = bind ? ::mount(Platform::encodePath(scratch + QStringLiteral("/elsewhere")).constData(),
                                at.constData(), nullptr, MS_BIND, nullptr)
                                 : ::mount("halcyra-test", at.constData(), "tmpfs", 0, "size=1m");
        if (mounted != 0)
            QSKIP("this machine does not let the test mount");
        // A detached unmount runs at scope exit, so the mount goes away whichever check fails;
        // MNT_DETACH succeeds even while the mount is busy.
        const auto unmount = qScopeGuard([&] { ::umount2(at.constData(), MNT_DETACH); });
        // In the bind row the kept file is already visible through the mount, while a new tmpfs
        // starts empty.
        if (!bind)
            TestEnv::writeFile(mountPoint + QStringLiteral("/precious"), "keep");

        // Removal fails because the mount point and its parents cannot go, yet the files beside
        // them are gone: removal carries on past what it has to leave.
        QVERIFY(!FS::removeTree(item));
        QVERIFY(QFile::exists(mountPoint + QStringLiteral("/precious")));
        QVERIFY(QFile::exists(source));
        QVERIFY(!QFile::exists(item + QStringLiteral("/blob")));
        QVERIFY(!QFile::exists(item + QStringLiteral("/sub/more")));
        QVERIFY(QFile::exists(item));
    }

    // A tree deeper than the process may open descriptors goes as a shallow one does: whole,
    // a link at its bottom going as the link; a volume mounted down there is left whole, and so
    // is the way down to it, a failure.
    void removeTreeAtAnyDepth_data()
    {
        QTest::addColumn<bool>("mountAtTheBottom");
        QTest::newRow("1,100 folders deep") << false;
        QTest::newRow("a volume mounted 1,100 folders deep") << true;
    }
    void removeTreeAtAnyDepth()
    {
        QFETCH(bool, mountAtTheBottom);
        const QString item = scratch + QStringLiteral("/deep");
        QString bottom = item;
        for (int level = 0; level < 1100; ++level)
            bottom += QStringLiteral("/d");
        TestEnv::writeFile(bottom + QStringLiteral("/file"), "junk");
        const QString outside = TestEnv::writeFile(scratch + QStringLiteral("/elsewhere/precious"), "keep");
        link(scratch + QStringLiteral("/elsewhere"), bottom + QStringLiteral("/link"));
        std::optional<Mounts::Tmpfs> volume;
        if (mountAtTheBottom) {
            QDir().mkpath(bottom + QStringLiteral("/volume"));
            // Mounts::Tmpfs mounts when it is constructed, and mounted() tells whether that
            // worked.
            volume.emplace(bottom + QStringLiteral("/volume"));
            if (!volume->mounted())
                QSKIP("mounting needs root");
            TestEnv::writeFile(bottom + QStringLiteral("/volume/precious"), "keep");
        }
        bool removed = false;
        {
            // Open descriptors are capped at 64 while removeTree runs, far below the 1,100 levels,
            // so a removal holding one descriptor per level would run out; the block lifts the cap
            // before the checks.
            const TestEnv::FewDescriptors few(64);
            removed = FS::removeTree(item);
        }
        // Removal succeeds only without the mount; with it, the whole chain of folders down to the
        // volume stays.
        QCOMPARE(removed, !mountAtTheBottom);
        QVERIFY(QFile::exists(outside));
        QCOMPARE(FS::exists(bottom + QStringLiteral("/volume/precious")), mountAtTheBottom);
        QVERIFY(!FS::exists(bottom + QStringLiteral("/file")));
        QVERIFY(!FS::exists(bottom + QStringLiteral("/link")));
    }

    void removeTreeRefusesDotDot()
    {
        const QString kept = TestEnv::writeFile(scratch + QStringLiteral("/kept/file"), "keep");
        QDir().mkpath(scratch + QStringLiteral("/a"));
        // Both paths resolve to a different folder than their text suggests, the first to kept and
        // the second to scratch itself, and both are refused.
        QVERIFY(!FS::removeTree(scratch + QStringLiteral("/a/../kept")));
        QVERIFY(!FS::removeTree(scratch + QStringLiteral("/kept/..")));
        QVERIFY(QFile::exists(kept));
        // A single dot is accepted, and the folder goes.
        QVERIFY(FS::removeTree(scratch + QStringLiteral("/./kept")));
        QVERIFY(!QFile::exists(scratch + QStringLiteral("/kept")));
    }

    // A raised stop ends a walk or a removal before its next entry: a folder is not read, an
    // item is left whole. One never raised lets both go to the end.
    void aRaisedStopEndsSizeAndRemoval()
    {
        const QString tree = scratch + QStringLiteral("/tree");
        const QString a = TestEnv::writeFile(tree + QStringLiteral("/a"), QByteArray(10000, 'a'));
        const QString b = TestEnv::writeFile(tree + QStringLiteral("/deep/b"), QByteArray(5000, 'b'));
        // The flag is raised before either call, so neither one reads or removes a single entry:
        // the size is zero and both files stay.
        std::atomic<bool> stop { true };
        QCOMPARE(FS::size(tree, &stop), qint64(0));
        QVERIFY(!FS::removeTree(tree, &stop));
        QVERIFY(QFile::exists(a) && QFile::exists(b));

        stop = false;
        QCOMPARE(FS::size(tree, &stop), allocated(a) + allocated(b));
        QVERIFY(FS::removeTree(tree, &stop));
        QVERIFY(!FS::exists(tree));
    }

    void children()
    {
        TestEnv::writeFile(scratch + QStringLiteral("/file"), "f");
        TestEnv::writeFile(scratch + QStringLiteral("/.dotfile"), "d");
        QDir().mkpath(scratch + QStringLiteral("/folder"));
        link(scratch + QStringLiteral("/folder"), scratch + QStringLiteral("/link"));

        QMap<QString, bool> visible;
        // Without hidden items the dotfile is absent, and the link to a folder is listed with
        // isDir false.
        for (const FS::Child& child : FS::children(scratch, false))
            visible.insert(QFileInfo(child.path).fileName(), child.isDir);
        QCOMPARE(visible, (QMap<QString, bool> { { "file", false }, { "folder", true }, { "link", false } }));

        QCOMPARE(FS::children(scratch, true).size(), 4);
        // A file or a missing path has no children, which is not treated as an error.
        QVERIFY(FS::children(scratch + QStringLiteral("/file"), true).isEmpty());
        QVERIFY(FS::children(scratch + QStringLiteral("/missing"), true).isEmpty());
        // Unlike the listing, isDir follows the link to the folder.
        QVERIFY(FS::isDir(scratch + QStringLiteral("/link")));
        QVERIFY(!FS::isDir(scratch + QStringLiteral("/file")));
        QVERIFY(!FS::isDir(scratch + QStringLiteral("/missing")));
    }

    void isProtected_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("expected");
        const QString h = TestEnv::home();
        // The rows treat these as protected: the root, each folder directly in it, system trees
        // with everything below them, Users with each home directly in it, the home itself and
        // some items in the home. Other items inside homes and inside Applications are not
        // protected.
        QTest::newRow("root") << "/" << true;
        QTest::newRow("Applications, in the root folder") << "/Applications" << true;
        QTest::newRow("Volumes, in the root folder") << "/Volumes" << true;
        QTest::newRow("an app") << "/Applications/Safari.app" << false;
        QTest::newRow("below usr") << "/usr/local/bin/tool" << true;
        QTest::newRow("System") << "/System" << true;
        QTest::newRow("Library/Apple") << "/Library/Apple/x" << true;
        QTest::newRow("Library elsewhere") << "/Library/Caches/x" << false;
        QTest::newRow("Users") << "/Users" << true;
        QTest::newRow("Users/Shared") << "/Users/Shared" << true;
        QTest::newRow("a home folder") << "/Users/alice" << true;
        QTest::newRow("inside a home folder") << "/Users/alice/Documents/x" << false;
        QTest::newRow("system prefix is a whole name") << "/usrdata/x" << false;
        // Paths are judged after dot and dot-dot are resolved, so /tmp/../usr/lib counts as below
        // usr; prefixes match whole names, so usrdata is not usr.
        QTest::newRow("dot-dot into a system folder") << "/tmp/../usr/lib" << true;
        QTest::newRow("dot-dot into the root folder") << "/tmp/../etc" << true;
        QTest::newRow("host system folder") << "/etc/passwd" << true;
        QTest::newRow("home") << h << true;
        QTest::newRow("home with trailing slash") << h + "/" << true;
        QTest::newRow("Documents") << h + "/Documents" << true;
        QTest::newRow("Library") << h + "/Library" << true;
        QTest::newRow("Trash") << h + "/.Trash" << true;
        // The host's Trash folder itself is protected, but what lies in it is not.
        QTest::newRow("the host's Trash") << Platform::trashFilesFolder() << true;
        QTest::newRow("in the host's Trash") << Platform::trashFilesFolder() + "/x" << false;
        QTest::newRow("zshrc") << h + "/.zshrc" << true;
        QTest::newRow("a report") << h + "/Documents/report.pdf" << false;
        QTest::newRow("Caches") << h + "/Library/Caches" << false;
        QTest::newRow("hidden, deeper") << h + "/Library/.hidden" << false;
        QTest::newRow("Documents/..") << h + "/Documents/.." << true;
        QTest::newRow("Caches/../..") << h + "/Library/Caches/../.." << true;
        QTest::newRow("dot") << h + "/./Documents" << true;
    }
    void isProtected()
    {
        QFETCH(QString, path);
        QFETCH(bool, expected);
        QCOMPARE(FS::isProtected(path), expected);
    }

    void fullDiskAccessProbe()
    {
        const QString h = TestEnv::home();
        QVERIFY(!FS::probeFullDiskAccess());
        QDir().mkpath(h + QStringLiteral("/Library/Containers/com.apple.stocks"));
        // Either of two private paths under the home's Library is enough for the probe to report
        // access, and removing Library takes that away again.
        QVERIFY(FS::probeFullDiskAccess());
        QDir(h + QStringLiteral("/Library/Containers")).removeRecursively();
        TestEnv::writeFile(h + QStringLiteral("/Library/Application Support/com.apple.TCC/TCC.db"));
        QVERIFY(FS::probeFullDiskAccess());
        QDir(h + QStringLiteral("/Library")).removeRecursively();
        QVERIFY(!FS::probeFullDiskAccess());
        // Without a gate there is nothing to grant, whatever the probe finds.
        QCOMPARE(FS::hasFullDiskAccess(), !Platform::guardsPrivateFolders());
    }

    void machineTotals()
    {
        const FS::DiskTotals disk = FS::disk();
        // The real machine's numbers vary, so only their ranges are checked: free space within the
        // total, and memory used above zero and within the total.
        QVERIFY(disk.total > 0);
        QVERIFY(disk.free >= 0 && disk.free <= disk.total);
        const FS::MemoryTotals memory = FS::memory();
        QVERIFY(memory.total > 0);
        QVERIFY(memory.used > 0 && memory.used <= memory.total);
    }
};

HALCYRA_TEST_MAIN_CORE(FsTest)
#include "tst_fs.moc"
