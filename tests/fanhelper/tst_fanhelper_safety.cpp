// The request file belongs to an ordinary user and the daemon is root: every way of handing
// it something else than the console user's own small file leaves the fans automatic.
#include "tests/fanhelper/HelperRun.h"
#include "tests/fanhelper/Observe.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Converts a Qt path to the local 8-bit encoding the POSIX calls below expect.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

// Each row writes a fresh valid manual request as the ordinary user, then changes one thing about
// the folder, the file or the console before the root daemon starts. The first cycle's state shows
// whether the request was honoured, and the SMC write log must hold the manual flag exactly when
// it was.
class FanHelperSafetyTest : public QObject {
    Q_OBJECT

private slots:
    // The rows hand files to uid 0, 1 and the test user with lchown and start the root daemon, so
    // without an effective uid of 0 none of them can run.
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the daemon runs as root only");
    }

    // The two size rows bracket the limit: 4095 bytes are still read and 4096 are refused. Every
    // other row is one thing the daemon must refuse, which leaves the fans automatic.
    void requestSafety_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("state");
        QTest::newRow("the user's own request") << "none"
                                                << "manual";
        QTest::newRow("4095 bytes") << "4095"
                                    << "manual";
        QTest::newRow("4096 bytes") << "4096"
                                    << "auto";
        QTest::newRow("folder writable by its group") << "group"
                                                      << "auto";
        QTest::newRow("folder writable by others") << "others"
                                                   << "auto";
        QTest::newRow("folder of another user") << "folderOwner"
                                                << "auto";
        QTest::newRow("folder is a link") << "folderLink"
                                          << "auto";
        QTest::newRow("file is a link") << "fileLink"
                                        << "auto";
        QTest::newRow("file of another user") << "fileOwner"
                                              << "auto";
        QTest::newRow("file is a FIFO") << "fifo"
                                        << "auto";
        QTest::newRow("nobody at the screen (root)") << "consoleRoot"
                                                     << "auto";
        QTest::newRow("no active seat") << "noConsole"
                                        << "auto";
    }
    void requestSafety()
    {
        QFETCH(QString, setup);
        QFETCH(QString, state);
        HelperRun run(QStringLiteral("apple-silicon-desktop.json"));
        // A current beat keeps the request fresh, so only the setup decides the outcome.
        const QByteArray valid = HelperRun::request(QStringLiteral("manual"), 0.6, now());
        // The size rows pad the same JSON with trailing spaces to exactly 4095 or 4096 bytes. The
        // content stays identical, so only the length differs between them.
        QVERIFY(run.writeRequest(setup == QLatin1String("4095") || setup == QLatin1String("4096")
                ? valid.leftJustified(setup.toInt(), ' ')
                : valid));
        const QByteArray dir = native(run.requestDir());
        const QByteArray file = native(run.requestPath());
        const QByteArray elsewhere = native(run.root + QStringLiteral("/Users/Shared/elsewhere"));
        // 0770 adds group write to the folder and 0703 adds write for others. The file and its
        // owner are left as they were.
        if (setup == QLatin1String("group"))
            QCOMPARE(::chmod(dir.constData(), 0770), 0);
        if (setup == QLatin1String("others"))
            QCOMPARE(::chmod(dir.constData(), 0703), 0);
        // The folder goes to uid 1 while the file stays the user's, so only the folder's owner is
        // wrong.
        if (setup == QLatin1String("folderOwner"))
            QCOMPARE(::lchown(dir.constData(), 1, 1), 0);
        if (setup == QLatin1String("folderLink")) {
            // The user's own folder, reached through a link the user made.
            QCOMPARE(::rename(dir.constData(), elsewhere.constData()), 0);
            QCOMPARE(::symlink(elsewhere.constData(), dir.constData()), 0);
            // lchown changes the link itself, so the link, its target and the file all belong to
            // the user. Being a link is then the only fault.
            QCOMPARE(::lchown(dir.constData(), HelperRun::user, HelperRun::user), 0);
        }
        if (setup == QLatin1String("fileLink")) {
            // The real file stays in the same folder under another name, so the link's target is
            // itself acceptable.
            const QByteArray target = dir + "/real.json";
            QCOMPARE(::rename(file.constData(), target.constData()), 0);
            QCOMPARE(::symlink(target.constData(), file.constData()), 0);
            QCOMPARE(::lchown(file.constData(), HelperRun::user, HelperRun::user), 0);
        }
        if (setup == QLatin1String("fileOwner"))
            QCOMPARE(::lchown(file.constData(), 0, 0), 0);
        if (setup == QLatin1String("fifo")) {
            // The regular file is replaced by a FIFO with the user's owner and mode 0600, so its
            // type is the only difference.
            QCOMPARE(::unlink(file.constData()), 0);
            QCOMPARE(::mkfifo(file.constData(), 0600), 0);
            QCOMPARE(::lchown(file.constData(), HelperRun::user, HelperRun::user), 0);
        }
        if (setup == QLatin1String("consoleRoot")) {
            // At the login window the console belongs to root; so do these files.
            run.setConsole(0);
            QCOMPARE(::lchown(dir.constData(), 0, 0), 0);
            QCOMPARE(::lchown(file.constData(), 0, 0), 0);
        }
        // No console user at all, while the files still belong to the test user.
        if (setup == QLatin1String("noConsole"))
            run.setConsole(std::nullopt);

        const auto started = run.start();
        QVERIFY(started);
        const auto first = run.firstCycle();
        QCOMPARE(stateOf(first), state);
        // F0Md=01 in the write log is the manual flag; it must be absent whenever the state is
        // auto.
        QCOMPARE(run.writes().contains(QStringLiteral("F0Md=01")), state == QLatin1String("manual"));
        if (setup == QLatin1String("fifo")) {
            // Opening a FIFO must not wait for a writer: the next cycle comes on time.
            QVERIFY(first);
            // A second status must arrive within 3000 ms of half a second after the first one's
            // time. A daemon blocked opening the FIFO would publish none.
            const auto next = run.statusAfter(first->value(QLatin1String("time")).toDouble() + 0.5, 3000);
            QCOMPARE(stateOf(next), state);
        }
    }
};

HALCYRA_TEST_MAIN_CORE(FanHelperSafetyTest)
#include "tst_fanhelper_safety.moc"
