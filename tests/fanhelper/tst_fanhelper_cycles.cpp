// The daemon across cycles: manual while a request is fresh, back to automatic when it is
// not, retries of refused mode keys on Apple silicon, and a refused return to automatic.
#include "tests/fanhelper/HelperRun.h"
#include "tests/fanhelper/Observe.h"
#include "tests/smc/SMCFixtures.h"
#include "tests/support/TestEnv.h"

#include <unistd.h>

class FanHelperCyclesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the daemon runs as root only");
    }

    // Fans without mode keys go manual through the "FS! " mask and leave it when the request
    // goes stale; a request applied again is not logged again.
    void maskUntilTheRequestGoesStale()
    {
        HelperRun run(QStringLiteral("intel-desktop.json"));
        QVERIFY(run.start());
        QVERIFY(run.writeRequest(HelperRun::request(QStringLiteral("manual"), 0.5, now())));
        const auto first = run.firstCycle();
        QCOMPARE(stateOf(first), QStringLiteral("manual"));
        const auto second = run.statusAfter(timeOf(first) + 0.5);
        QCOMPARE(stateOf(second), QStringLiteral("manual"));
        QCOMPARE(run.writes().count(QStringLiteral("FS! =0003")), 2);
        QVERIFY(run.writeRequest(HelperRun::request(QStringLiteral("manual"), 0.5, now() - 40)));
        const auto third = run.statusAfter(timeOf(second) + 0.5);
        QCOMPARE(stateOf(third), QStringLiteral("auto"));
        QCOMPARE(detailOf(third), QString());
        QCOMPARE(run.writes().last(), QStringLiteral("FS! =0000"));
        QCOMPARE(run.log(),
            (QStringList {
                "starting (fans: 2, apple silicon: false)", "manual fan speed 50%", "fans back to automatic" }));
    }

    // Apple silicon may refuse manual mode for a moment after "Ftst": the first application
    // tries again every half second; elsewhere a refusal counts at once.
    void modeKeyRetries_data()
    {
        QTest::addColumn<bool>("appleSilicon");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("attempts");
        QTest::newRow("Apple silicon") << true << "manual"
                                       << "refused refused accepted";
        QTest::newRow("Intel") << false << "error"
                               << "refused";
    }
    void modeKeyRetries()
    {
        QFETCH(bool, appleSilicon);
        QFETCH(QString, state);
        QFETCH(QString, attempts);
        HelperRun run(QStringLiteral("apple-silicon-desktop.json"), [&](QJsonObject& table) {
            table.insert(QStringLiteral("appleSilicon"), appleSilicon);
            SMCFixtures::setKey(table, QStringLiteral("F0Md"), refusingWrites("ui8 ", 0, { 2, 3 }));
        });
        QVERIFY(run.start());
        QVERIFY(run.writeRequest(HelperRun::request(QStringLiteral("manual"), 0.5, now())));
        const auto status = run.firstCycle();
        QCOMPARE(stateOf(status), state);
        QStringList outcome;
        const QList<QJsonObject> all = SMCFixtures::exchanges(run.tablePath, QStringLiteral("write"));
        for (const QJsonObject& w : all) {
            if (w.value(QLatin1String("key")).toString() == QLatin1String("F0Md")
                && w.value(QLatin1String("bytes")).toString() == QLatin1String("01"))
                outcome.append(w.value(QLatin1String("accepted")).toBool() ? QStringLiteral("accepted")
                                                                           : QStringLiteral("refused"));
        }
        QCOMPARE(outcome.join(u' '), attempts);
        QCOMPARE(run.writes().contains(QStringLiteral("Ftst=01")), appleSilicon);
    }

    // A refused write on the way back to automatic leaves the fans manual: the status says
    // so and the next cycle tries again.
    void refusedReturnIsReportedAndRetried()
    {
        HelperRun run(QStringLiteral("apple-silicon-desktop.json"), [](QJsonObject& table) {
            SMCFixtures::setKey(table, QStringLiteral("F0Md"), refusingWrites("ui8 ", 0, { 3 }));
        });
        QVERIFY(run.start());
        QVERIFY(run.writeRequest(HelperRun::request(QStringLiteral("manual"), 0.5, now())));
        const auto manual = run.firstCycle();
        QCOMPARE(stateOf(manual), QStringLiteral("manual"));
        QVERIFY(run.writeRequest(HelperRun::request(QStringLiteral("auto"), 0, now())));
        const auto refused = run.statusAfter(timeOf(manual) + 0.5);
        QCOMPARE(stateOf(refused), QStringLiteral("error"));
        QCOMPARE(detailOf(refused), QStringLiteral("write failed"));
        QVERIFY(!run.log().contains(QStringLiteral("fans back to automatic")));
        const auto back = run.statusAfter(timeOf(refused) + 0.5);
        QCOMPARE(stateOf(back), QStringLiteral("auto"));
        QCOMPARE(run.log().count(QStringLiteral("fans back to automatic")), 1);
        QCOMPARE(run.writes().filter(QStringLiteral("F0Md=")), (QStringList { "F0Md=00", "F0Md=01", "F0Md=00" }));
        QCOMPARE(run.writes(false).filter(QStringLiteral("F0Md=")),
            (QStringList { "F0Md=00", "F0Md=01", "F0Md=00", "F0Md=00" }));
    }
};

HALCYRA_TEST_MAIN_CORE(FanHelperCyclesTest)
#include "tst_fanhelper_cycles.moc"
