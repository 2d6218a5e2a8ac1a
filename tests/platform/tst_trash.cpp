#include "TestEnv.h"

#include "platform/PathCodec.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

bool exists(const QString& path)
{
    struct stat st {};
    return ::lstat(Platform::encodePath(path).constData(), &st) == 0;
}

QString infoFor(const QString& pathInTrash)
{
    return Platform::trashInfoFolder() + u'/' + QFileInfo(pathInTrash).fileName() + QStringLiteral(".trashinfo");
}

int modeOf(const QString& path)
{
    struct stat st { };
    return ::lstat(Platform::encodePath(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class TrashTest : public QObject {
    Q_OBJECT

    QString scratch;

private slots:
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
        QVERIFY(Platform::moveToTrash(TestEnv::writeFile(scratch + QStringLiteral("/a"), "a")));
        const QString trash = TestEnv::home() + QStringLiteral("/.local/share/Trash");
        for (const QString& folder : { trash, Platform::trashFilesFolder(), Platform::trashInfoFolder() })
            QCOMPARE(modeOf(folder), 0700);
    }

    void refusals()
    {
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
