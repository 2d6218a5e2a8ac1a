// Fan control end to end, two real programs: the app's side writes a request as the user at
// the screen, the real daemon applies it to an emulated controller, and the app reads the
// status the daemon wrote.
#include "tests/fanhelper/HelperRun.h"
#include "tests/fanhelper/Observe.h"
#include "tests/support/TestEnv.h"

#include "core/L.h"
#include "telemetry/FanCommands.h"
#include "telemetry/FanControl.h"

#include <csignal>
#include <unistd.h>

class FanControlDaemonTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the daemon runs as root only");
    }

    void requestReachesTheFans()
    {
        HelperRun run(QStringLiteral("apple-silicon-laptop.json"));
        qputenv("HALCYRA_SYSTEM_ROOT", QFile::encodeName(run.root));
        // As the installation leaves them.
        const FanCommands::Installation installed = FanCommands::installation(Platform::currentHost());
        TestEnv::writeFile(run.root + installed.job, "job");
        TestEnv::writeFile(run.root + installed.program, "daemon");
        QVERIFY(run.start());

        // The user at the screen picks "strong" in the app.
        const auto picked = TestEnv::asUnprivileged([] {
            FanControl fans({ {}, [] { return std::optional<QString>(); }, false });
            fans.setMode(FanControl::Mode::strong);
            fans.apply();
            return QByteArray("picked");
        });
        QCOMPARE(picked, std::optional<QByteArray>("picked"));

        const auto status = run.waitForStatus([](const QJsonObject& s) { return stateOf(s) != "auto"; });
        QCOMPARE(stateOf(status), QStringLiteral("manual"));
        QVERIFY(run.log().contains(QStringLiteral("manual fan speed 70%")));
        const QString target = flt(float(1200 + (5779 - 1200) * 0.7));
        QVERIFY2(run.writes().contains(QStringLiteral("F0Tg=") + target), qPrintable(run.writes().join(u' ')));

        double clock = timeOf(status) + 1;
        FanControl app({ [&clock] { return clock; }, [] { return std::optional<QString>(); }, false });
        QVERIFY(app.installed());
        QCOMPARE(app.helperState(), std::optional<QString>(QStringLiteral("manual")));
        QCOMPARE(app.stateText(), L("Velocidade definida pelo Halcyra"));

        // The daemon stops writing; 20 s later its status is stale.
        QVERIFY(run.sendSignal(SIGSTOP));
        const double last = timeOf(run.status());
        clock = last + 20;
        app.readStatus();
        QCOMPARE(app.helperState(), std::optional<QString>(QStringLiteral("offline")));
        QCOMPARE(app.stateText(), L("Componente parado"));
        QVERIFY(run.sendSignal(SIGCONT));
        QVERIFY(run.sendSignal(SIGTERM));
        QCOMPARE(run.waitForExit(), std::optional<int>(0));
        QCOMPARE(stateOf(run.status()), QStringLiteral("auto"));
    }
};

HALCYRA_TEST_MAIN_CORE(FanControlDaemonTest)
#include "tst_fancontrol_daemon.moc"
