// The daemon's life as a process: how it refuses to start, and how it stops on a signal.
#include "tests/fanhelper/HelperRun.h"
#include "tests/fanhelper/Observe.h"
#include "tests/smc/SMCFixtures.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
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

    // A write refused on the way out is tried again before the daemon leaves; fans that stay
    // manual show in the status and in the exit status.
    void refusedReturnAtShutdown_data()
    {
        QTest::addColumn<QList<int>>("refused"); // the "Ftst" writes refused, counted from 1
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("attempts");
        // Ftst is written at start (1), on the first manual application (2) and on the way out.
        QTest::newRow("refused once") << QList<int> { 3 } << 0 << "auto" << 2;
        QList<int> always;
        for (int n = 3; n <= 30; ++n)
            always << n;
        QTest::newRow("refused every time") << always << 1 << "error" << 11;
    }
    void refusedReturnAtShutdown()
    {
        QFETCH(QList<int>, refused);
        QFETCH(int, exitStatus);
        QFETCH(QString, state);
        QFETCH(int, attempts);
        HelperRun run(QStringLiteral("apple-silicon-desktop.json"), [&](QJsonObject& table) {
            SMCFixtures::setKey(table, QStringLiteral("Ftst"), refusingWrites("ui8 ", 0, refused));
        });
        QVERIFY(run.start());
        QVERIFY(run.writeRequest(HelperRun::request(QStringLiteral("manual"), 0.8, now())));
        QCOMPARE(stateOf(run.firstCycle()), QStringLiteral("manual"));
        QVERIFY(run.sendSignal(SIGTERM));
        // On top of the usual wait, the half second the daemon lets pass before each retry.
        QCOMPARE(run.waitForExit(HelperRun::exitWaitMs + (attempts - 1) * 500), std::optional<int>(exitStatus));
        QCOMPARE(stateOf(run.status()), state);
        QCOMPARE(detailOf(run.status()), QStringLiteral("stopped"));
        const QStringList tries = run.writes(false).filter(QStringLiteral("Ftst=00"));
        QCOMPARE(tries.size() - 1, attempts); // the first one was at start
        QCOMPARE(run.log().contains(QStringLiteral("fans back to automatic")), exitStatus == 0);
    }

    // The log's reader going away (a closed pipe) must not end the daemon: it goes on driving
    // the fans, and still gives them back when told to stop.
    void aBrokenLogPipeIsNotFatal()
    {
        HelperRun run(QStringLiteral("apple-silicon-laptop.json"));
        int ends[2];
        QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
        const int writeEnd = ends[1];
        run.process.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
        const auto started = run.start();
        ::close(ends[1]);
        QVERIFY(started);
        char buffer[512];
        QVERIFY(::read(ends[0], buffer, sizeof buffer) > 0); // the starting line
        ::close(ends[0]);
        QVERIFY(run.writeRequest(HelperRun::request(QStringLiteral("manual"), 0.8, now())));
        QCOMPARE(stateOf(run.firstCycle()), QStringLiteral("manual"));
        QVERIFY(run.sendSignal(SIGTERM));
        QCOMPARE(run.waitForExit(), std::optional<int>(0));
        QCOMPARE(stateOf(run.status()), QStringLiteral("auto"));
        QCOMPARE(run.writes().mid(run.writes().size() - 3), (QStringList { "F0md=00", "F1md=00", "Ftst=00" }));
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
