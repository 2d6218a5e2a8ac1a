// Removing a tree for good stops when asked, as the user and in the root helper: what was
// removed by then stays removed, the rest stays where it was, and the item is still there. A
// deep removal works again only in the very folders it left, whatever another process does.
#include "tests/support/Mounts.h"
#include "tests/support/TestEnv.h"

#include "platform/FileTree.h"
#include "platform/PathCodec.h"
#include "platform/RootHelper.h"
#include "platform/UniqueFd.h"

#include <QDir>
#include <QDirIterator>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int folders = 20;
constexpr int filesEach = 50;
constexpr int files = folders * filesEach;

// `item` in `parent`: folders of files, made directly rather than through Qt for speed.
void makeTree(const QString& parent, const QByteArray& item)
{
    const Platform::UniqueFd top(::open(Platform::encodePath(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QVERIFY(top.valid());
    QCOMPARE(::mkdirat(top.get(), item.constData(), 0755), 0);
    const Platform::UniqueFd tree(::openat(top.get(), item.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QVERIFY(tree.valid());
    for (int f = 0; f < folders; ++f) {
        const QByteArray folder = "folder" + QByteArray::number(f);
        QCOMPARE(::mkdirat(tree.get(), folder.constData(), 0755), 0);
        const Platform::UniqueFd in(::openat(tree.get(), folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        QVERIFY(in.valid());
        for (int i = 0; i < filesEach; ++i) {
            const QByteArray name = "file" + QByteArray::number(i);
            const int fd = ::openat(in.get(), name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
    }
}

// Whether the file system names the open file `fd` by a file handle.
bool hasFileHandle(int fd)
{
    alignas(file_handle) char buffer[sizeof(file_handle) + MAX_HANDLE_SZ] = {};
    auto* handle = ::new (buffer) file_handle {};
    handle->handle_bytes = MAX_HANDLE_SZ;
    int mountId = 0;
    return ::name_to_handle_at(fd, "", handle, &mountId, AT_EMPTY_PATH) == 0;
}

int filesIn(const QString& folder)
{
    int count = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    for (; it.hasNext(); it.next())
        ++count;
    return count;
}

bool exists(const QString& path)
{
    struct stat st { };
    return ::lstat(Platform::encodePath(path).constData(), &st) == 0;
}

ino_t inodeOf(const QString& path)
{
    struct stat st { };
    return ::lstat(Platform::encodePath(path).constData(), &st) == 0 ? st.st_ino : 0;
}

bool rename(const QString& from, const QString& to)
{
    return ::rename(Platform::encodePath(from).constData(), Platform::encodePath(to).constData()) == 0;
}

// Makes a folder at `path` until the file system gives it the inode number `wanted`, moving
// each one that did not get it into `misses` (kept, so that the next is given another number).
// False when the number never came again.
bool makeFolderWithInode(const QString& path, ino_t wanted, const QString& misses)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (!QDir().mkdir(path))
            return false;
        if (inodeOf(path) == wanted)
            return true;
        if (!rename(path, misses + u'/' + QString::number(attempt)))
            return false;
    }
    return false;
}

// What the other process does to a removal that is all the way down.
enum class Meddling {
    None,
    ItemMoved, // elsewhere on its file system
    ChildMoved, // the item's child, into another folder
    ChildMovedThroughAnotherMount, // likewise, reaching the file system through a bind mount of it
    NumberGivenAgain, // the item goes, a new folder elsewhere takes its inode number and its child
    NumberAndNameGivenAgain, // likewise, the new folder taking its name as well
};

// Runs the root helper on `ops` with nobody to read its results, as after the app that asked
// has quit: its output is a pipe whose reading end is closed before it starts. Its wait status.
int runHelperUnread(const QList<Platform::RootOp>& ops)
{
    std::vector<QByteArray> words { Platform::encodePath(*Platform::rootHelperProgram()) };
    for (const QString& argument : Platform::rootHelperArguments(ops))
        words.push_back(Platform::encodePath(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    ::close(ends[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    int status = -1;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return status;
}

} // namespace

class FileTreeTest : public QObject {
    Q_OBJECT

    QString scratch;

private slots:
    void init() { scratch = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/scratch")); }

    // Asked before each entry: a stop at the first question leaves the item whole, one later
    // leaves it partly removed; never more is removed than was asked about. The root helper
    // stops once nobody reads its results, which it looks at from its first entry on.
    void removalStopsWhenAsked_data()
    {
        QTest::addColumn<bool>("helper");
        QTest::addColumn<int>("stopAt"); // the question from which the answer is yes
        QTest::newRow("as the user, at once") << false << 1;
        QTest::newRow("as the user, partway") << false << 300;
        QTest::newRow("through the root helper, once the app has gone") << true << 1;
    }
    void removalStopsWhenAsked()
    {
        QFETCH(bool, helper);
        QFETCH(int, stopAt);
        if (helper && (::geteuid() != 0 || !Platform::rootHelperProgram()))
            QSKIP("the helper is root's");
        makeTree(scratch, "tree");
        const QString item = scratch + QStringLiteral("/tree");
        QCOMPARE(filesIn(item), files);

        if (helper) {
            const int status = runHelperUnread({ Platform::RootOp::remove(scratch, QStringLiteral("tree")) });
            QVERIFY(status != -1);
        } else {
            const Platform::UniqueFd parent(
                ::open(Platform::encodePath(scratch).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            int asked = 0;
            QCOMPARE(Platform::removeTreeAt(parent.get(), "tree", [&] { return ++asked >= stopAt; }), ECANCELED);
            QCOMPARE(asked, stopAt); // not asked again once it answered yes
        }

        QVERIFY(exists(item));
        const int left = filesIn(item);
        // Each entry removed was asked about first, folders as well as files.
        QVERIFY2(left >= files - (stopAt - 1), qPrintable(QString::number(left)));
        if (stopAt > 1)
            QVERIFY2(left < files, "nothing was removed before the stop");
    }

    // Without a stop, or one that never answers yes, the whole tree goes.
    void removalGoesToTheEndUnlessAsked()
    {
        makeTree(scratch, "tree");
        const Platform::UniqueFd parent(
            ::open(Platform::encodePath(scratch).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        int asked = 0;
        QCOMPARE(Platform::removeTreeAt(parent.get(), "tree", [&] { return ++asked < 0; }), 0);
        QVERIFY(!exists(scratch + QStringLiteral("/tree")));
        QCOMPARE(asked, files + folders + 1); // every entry, the item itself included
    }

    // A deep removal closes the folders above its deepest ones and opens each again through ".."
    // of its child once that is gone: only the very folder it was is worked on again, wherever
    // it lies now. The other process is played by the question asked before each entry, once
    // the removal is all the way down: it moves the item's child into another folder, or has
    // the file system give the item's inode number to a new folder and moves the child in
    // there, each holding files under the names the item has still to remove. A folder that
    // cannot be told from one made later (ramfs gives no file handles) is never closed, so the
    // descriptors bound the depth there. Through an overlay, the tree lies in the lower layer
    // (ext4): removing its entries copies their folders up, which stay the very folders.
    void aFolderOpenedAgainIsTheVeryFolder_data()
    {
        QTest::addColumn<QString>("fileSystem"); // ext4, tmpfs, ramfs, overlay, overlay with handles
        QTest::addColumn<Meddling>("meddling");
        QTest::addColumn<int>("spare"); // descriptors the process may still open; 0: the usual limit
        QTest::addColumn<int>("error");
        QTest::newRow("ext4, left alone") << "ext4" << Meddling::None << 0 << 0;
        QTest::newRow("ext4, the item moved: still the very folder") << "ext4" << Meddling::ItemMoved << 0 << 0;
        QTest::newRow("ext4, its child moved into another folder")
            << "ext4" << Meddling::ChildMoved << 0 << int(ESTALE);
        QTest::newRow("ext4, its child moved through another mount")
            << "ext4" << Meddling::ChildMovedThroughAnotherMount << 0 << int(ESTALE);
        QTest::newRow("ext4, a new folder given its inode number")
            << "ext4" << Meddling::NumberGivenAgain << 0 << int(ESTALE);
        QTest::newRow("ext4, a new folder given its inode number and name")
            << "ext4" << Meddling::NumberAndNameGivenAgain << 0 << int(ESTALE);
        QTest::newRow("tmpfs, left alone") << "tmpfs" << Meddling::None << 0 << 0;
        QTest::newRow("tmpfs, its child moved into another folder")
            << "tmpfs" << Meddling::ChildMoved << 0 << int(ESTALE);
        QTest::newRow("ramfs, left alone") << "ramfs" << Meddling::None << 0 << 0;
        QTest::newRow("ramfs, deeper than the descriptors allow") << "ramfs" << Meddling::None << 64 << int(EMFILE);
        QTest::newRow("overlay, left alone") << "overlay" << Meddling::None << 0 << 0;
        QTest::newRow("overlay with file handles, left alone") << "overlay with handles" << Meddling::None << 0 << 0;
    }
    void aFolderOpenedAgainIsTheVeryFolder()
    {
        QFETCH(QString, fileSystem);
        QFETCH(Meddling, meddling);
        QFETCH(int, spare);
        QFETCH(int, error);
        const QString at = TestEnv::freshFolder(scratch + QStringLiteral("/fs"));
        std::unique_ptr<Mounts::Mount> mount;
        const bool overlay = fileSystem.startsWith(QLatin1String("overlay"));
        if (fileSystem == QLatin1String("ext4") || overlay)
            mount = std::make_unique<Mounts::Ext4Image>(at);
        else if (fileSystem == QLatin1String("tmpfs"))
            mount = std::make_unique<Mounts::Tmpfs>(at);
        else
            mount = std::make_unique<Mounts::Virtual>("ramfs", at);
        if (!mount->mounted())
            QSKIP("this process may not mount a file system");
        QString seen = at; // where the other process reaches the file system
        std::optional<Mounts::Bind> bind;
        if (meddling == Meddling::ChildMovedThroughAnotherMount) {
            seen = TestEnv::freshFolder(scratch + QStringLiteral("/bind"));
            bind.emplace(at, seen);
            if (!bind->mounted())
                QSKIP("this process may not mount a file system");
        }
        const QString outside = TestEnv::freshFolder(at + QStringLiteral("/outside"));
        QStringList kept { TestEnv::writeFile(outside + QStringLiteral("/precious"), "keep") };
        // The item's child first, then its files: ext4 lists them in that order, so they are
        // still there once the removal is down the child.
        const QString tree = at + QStringLiteral("/tree");
        QString bottom = tree + QStringLiteral("/c");
        for (int level = 0; level < 100; ++level)
            bottom += QStringLiteral("/d");
        QVERIFY(QDir().mkpath(bottom));
        TestEnv::writeFile(bottom + QStringLiteral("/one"), "junk");
        TestEnv::writeFile(bottom + QStringLiteral("/two"), "junk");
        for (int i = 0; i < 10; ++i)
            TestEnv::writeFile(tree + QStringLiteral("/file") + QString::number(i), "junk");
        const ino_t itemInode = inodeOf(tree);

        bool numberGivenAgain = true;
        const auto meddle = [&] {
            const QString item = seen + QStringLiteral("/tree");
            const QString away = seen + QStringLiteral("/outside");
            if (meddling == Meddling::ItemMoved) {
                QVERIFY(rename(item, away + QStringLiteral("/tree")));
                return;
            }
            QStringList left
                = QDir(item).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            left.removeOne(QStringLiteral("c"));
            QString child = item + QStringLiteral("/c");
            QString into = away + QStringLiteral("/other");
            if (meddling == Meddling::NumberGivenAgain || meddling == Meddling::NumberAndNameGivenAgain) {
                // The item goes as its owner may make it go, emptied with its child put aside.
                QVERIFY(QDir().mkdir(away + QStringLiteral("/misses")));
                QVERIFY(rename(child, away + QStringLiteral("/c")));
                child = away + QStringLiteral("/c");
                for (const QString& name : left)
                    QCOMPARE(::unlink(Platform::encodePath(item + u'/' + name).constData()), 0);
                QVERIFY(QDir().rmdir(item));
                if (meddling == Meddling::NumberAndNameGivenAgain)
                    into = item;
                numberGivenAgain = makeFolderWithInode(into, itemInode, away + QStringLiteral("/misses"));
                if (!numberGivenAgain)
                    return;
            } else {
                QVERIFY(QDir().mkdir(into));
            }
            for (const QString& name : left)
                kept << TestEnv::writeFile(into + u'/' + name, "not the tree's");
            QVERIFY(rename(child, into + QStringLiteral("/c")));
        };

        std::optional<Mounts::Overlay> layered; // over the tree as made: its lower layer
        if (overlay) {
            const QByteArray options = fileSystem.endsWith(QLatin1String("handles")) ? "index=on,nfs_export=on" : "";
            layered.emplace(at, options);
            if (!layered->mounted())
                QSKIP(options.isEmpty() ? "this process may not mount an overlay"
                                        : "this kernel refuses an overlay with index=on,nfs_export=on");
        }
        const Platform::UniqueFd parent(
            ::open(Platform::encodePath(at).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        QVERIFY(parent.valid());
        if (fileSystem == QLatin1String("overlay with handles"))
            QVERIFY2(hasFileHandle(parent.get()), "the overlay's folders must be closed and opened again");
        bool meddled = meddling == Meddling::None;
        int result = -1;
        {
            std::optional<TestEnv::FewDescriptors> few;
            if (spare > 0)
                few.emplace(spare);
            result = Platform::removeTreeAt(parent.get(), "tree", [&] {
                // Once one of the two files at the bottom is gone, the removal is all the way down.
                if (!meddled && exists(bottom + QStringLiteral("/one")) != exists(bottom + QStringLiteral("/two"))) {
                    meddled = true;
                    meddle();
                }
                return false;
            });
        }
        if (!numberGivenAgain)
            QSKIP("this file system did not give the inode number again");
        QVERIFY(meddled);
        for (const QString& file : kept)
            QVERIFY2(exists(file), qPrintable(file));
        QCOMPARE(result, error);
        if (error == 0)
            QCOMPARE(filesIn(at), 1); // nothing but what lay outside
    }
};

HALCYRA_TEST_MAIN_CORE(FileTreeTest)

#include "tst_filetree.moc"
