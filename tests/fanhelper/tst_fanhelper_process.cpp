// The daemon's life as a process: how it refuses to start, and how it stops on a signal.
#include "HelperRun.h"
#include "Observe.h"
#include "TestEnv.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

class FanHelperProcessTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the daemon runs as root only");
    }

    // Back to automatic on SIGTERM, SIGINT and SIGHUP, with the status "auto" / "stopped"
    // and the exit status 0.
    void signalsReturnTheFans_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void signalsReturnTheFans()
    {
        QFETCH(int, number);
        HelperRun run(QStringLiteral("apple-silicon-laptop.json"));
        QVERIFY(run.start());
        QVERIFY(run.writeRequest(HelperRun::request(QStringLiteral("manual"), 0.8, now())));
        QCOMPARE(stateOf(run.firstCycle()), QStringLiteral("manual"));
        QVERIFY(run.sendSignal(number));
        QCOMPARE(run.waitForExit(), std::optional<int>(0));
        const auto status = run.status();
        QCOMPARE(stateOf(status), QStringLiteral("auto"));
        QCOMPARE(detailOf(status), QStringLiteral("stopped"));
        QCOMPARE(run.writes().mid(run.writes().size() - 3), (QStringList { "F0md=00", "F1md=00", "Ftst=00" }));
        QCOMPARE(run.log().last(), QStringLiteral("fans back to automatic"));
    }

    void signalWhileAutomatic()
    {
        HelperRun run(QStringLiteral("intel-desktop.json"));
        QVERIFY(run.start());
        QVERIFY(run.sendSignal(SIGTERM));
        QCOMPARE(run.waitForExit(), std::optional<int>(0));
        QCOMPARE(detailOf(run.status()), QStringLiteral("stopped"));
        QCOMPARE(run.log(), QStringList { QStringLiteral("starting (fans: 2, apple silicon: false)") });
    }

    void notRoot()
    {
        HelperRun run(QStringLiteral("fanless.json"));
        run.useCopyForOtherUser();
        run.process.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(HelperRun::user) != 0 || ::setuid(HelperRun::user) != 0)
                ::_exit(99);
        });
        // The other user must reach the table to get as far as the check.
        ::chmod(QFile::encodeName(TestEnv::root()).constData(), 0755);
        QVERIFY(!run.start());
        ::chmod(QFile::encodeName(TestEnv::root()).constData(), 0700);
        QCOMPARE(run.waitForExit(), std::optional<int>(1));
        QCOMPARE(
            run.log(), QStringList { QStringLiteral("must run as root (installed by Halcyra as a LaunchDaemon)") });
        QVERIFY(!QFileInfo::exists(run.statusPath()));
    }

    // Without a controller, or with a table root does not own alone, there is no SMC.
    void noController_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("no table") << "none";
        QTest::newRow("table writable by its group") << "group";
        QTest::newRow("table of another user") << "owner";
    }
    void noController()
    {
        QFETCH(QString, setup);
        HelperRun run(QStringLiteral("fanless.json"));
        const QByteArray table = QFile::encodeName(run.tablePath);
        if (setup == QLatin1String("group"))
            QCOMPARE(::chmod(table.constData(), 0664), 0);
        if (setup == QLatin1String("owner"))
            QCOMPARE(::chown(table.constData(), HelperRun::user, HelperRun::user), 0);
        const QStringList args = setup == QLatin1String("none")
            ? QStringList { QStringLiteral("--root"), run.root }
            : QStringList { QStringLiteral("--root"), run.root, QStringLiteral("--smc"), run.tablePath };
        QVERIFY(run.start(args));
        QCOMPARE(run.waitForExit(), std::optional<int>(1));
        QCOMPARE(stateOf(run.status()), QStringLiteral("error"));
        QCOMPARE(detailOf(run.status()), QStringLiteral("smc"));
        QCOMPARE(run.log(), QStringList { QStringLiteral("AppleSMC not available") });
    }

    void badCommandLine()
    {
        HelperRun run(QStringLiteral("fanless.json"));
        QVERIFY(!run.start({ QStringLiteral("--root") }));
        QCOMPARE(run.waitForExit(), std::optional<int>(2));
        QVERIFY(run.rawLog().isEmpty());
    }
};

HALCYRA_TEST_MAIN_CORE(FanHelperProcessTest)
#include "tst_fanhelper_process.moc"
