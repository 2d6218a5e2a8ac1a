// Removing a tree for good stops when asked, as the user and in the root helper: what was
// removed by then stays removed, the rest stays where it was, and the item is still there.
#include "tests/support/TestEnv.h"

#include "platform/FileTree.h"
#include "platform/PathCodec.h"
#include "platform/RootHelper.h"
#include "platform/UniqueFd.h"

#include <QDirIterator>

#include <cerrno>
#include <fcntl.h>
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
};

HALCYRA_TEST_MAIN_CORE(FileTreeTest)

#include "tst_filetree.moc"
