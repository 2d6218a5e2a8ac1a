// The daemon as a process: a manual request from the user at the screen, on each emulated
// machine, and the window in which a request's heartbeat counts.
#include "tests/fanhelper/HelperRun.h"
#include "tests/fanhelper/Observe.h"
#include "tests/support/TestEnv.h"

#include <QJsonObject>

#include <unistd.h>

class FanHelperRequestsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the daemon runs as root only");
    }

    void eachMachine_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("starting");
        QTest::addColumn<QStringList>("atStart"); // accepted writes of the start-up
        QTest::addColumn<QStringList>("firstCycle"); // accepted writes of the first manual cycle
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("manualLine"); // empty: none
        const QString laptop0 = flt(1200 + (5779 - 1200) * 0.5f), laptop1 = flt(1200 + (6241 - 1200) * 0.5f);
        QTest::newRow("Apple-silicon laptop")
            << "apple-silicon-laptop.json"
            << "starting (fans: 2, apple silicon: true)" << QStringList { "F0md=00", "F1md=00", "Ftst=00" }
            << QStringList { "Ftst=01", "F0md=01", "F0Tg=" + laptop0, "F1md=01", "F1Tg=" + laptop1 } << "manual"
            << ""
            << "manual fan speed 50%";
        QTest::newRow("Apple-silicon desktop")
            << "apple-silicon-desktop.json"
            << "starting (fans: 1, apple silicon: true)" << QStringList { "F0Md=00", "Ftst=00" }
            << QStringList { "Ftst=01", "F0Md=01", "F0Tg=" + flt(2400) } << "manual"
            << ""
            << "manual fan speed 50%";
        // No mode keys: fans 0 and 1 go manual through the mask, high byte first.
        QTest::newRow("Intel desktop") << "intel-desktop.json"
                                       << "starting (fans: 2, apple silicon: false)" << QStringList { "FS! =0000" }
                                       << QStringList { "F0Tg=2a30", "F1Tg=2580", "FS! =0003" } << "manual"
                                       << ""
                                       << "manual fan speed 50%";
        QTest::newRow("fanless") << "fanless.json"
                                 << "starting (fans: 0, apple silicon: true)" << QStringList {} << QStringList {}
                                 << "error"
                                 << "write failed"
                                 << "";
        // A processor sensor at 129.996 degrees: full speed. Fan 1 cannot be read; fans 0 and
        // 2 have no target key and fan 2 refuses its mode key, so the override is reported failed.
        QTest::newRow("edge cases") << "edge-cases.json"
                                    << "starting (fans: 3, apple silicon: false)" << QStringList { "F0Md=00" }
                                    << QStringList { "F0Md=01" } << "error"
                                    << "130"
                                    << "manual fan speed 100%";
    }
    void eachMachine()
    {
        QFETCH(QString, table);
        QFETCH(QString, starting);
        QFETCH(QStringList, atStart);
        QFETCH(QStringList, firstCycle);
        QFETCH(QString, state);
        QFETCH(QString, detail);
        QFETCH(QString, manualLine);
        HelperRun run(table);
        QVERIFY(run.start());
        QCOMPARE(run.writes(), atStart);
        QVERIFY(run.writeRequest(HelperRun::request(QStringLiteral("manual"), 0.5, now())));
        const auto status = run.firstCycle();
        QCOMPARE(stateOf(status), state);
        QCOMPARE(detailOf(status), detail);
        QCOMPARE(run.writes().mid(atStart.size(), firstCycle.size()), firstCycle);
        QStringList expectedLog { starting };
        if (!manualLine.isEmpty())
            expectedLog.append(manualLine);
        QCOMPARE(run.log(), expectedLog);
    }

    // A beat counts while it is less than 30 s old and less than 60 s ahead. The first cycle
    // comes one second after the start status; the beats keep two seconds from each bound.
    void beats_data()
    {
        QTest::addColumn<double>("age");
        QTest::addColumn<QString>("state");
        QTest::newRow("28 s old") << 28.0 << "manual";
        QTest::newRow("32 s old") << 32.0 << "auto";
        QTest::newRow("58 s ahead") << -58.0 << "manual";
        QTest::newRow("62 s ahead") << -62.0 << "auto";
    }
    void beats()
    {
        QFETCH(double, age);
        QFETCH(QString, state);
        HelperRun run(QStringLiteral("apple-silicon-desktop.json"));
        const auto started = run.start();
        QVERIFY(started);
        const double firstCycle = *started + 1.0;
        QVERIFY(run.writeRequest(HelperRun::request(QStringLiteral("manual"), 0.4, firstCycle - age)));
        QCOMPARE(stateOf(run.firstCycle()), state);
        QCOMPARE(run.writes().contains(QStringLiteral("F0Md=01")), state == QLatin1String("manual"));
    }

    void onlyTheExactModeManual()
    {
        HelperRun run(QStringLiteral("apple-silicon-desktop.json"));
        QVERIFY(run.start());
        QVERIFY(run.writeRequest(HelperRun::request(QStringLiteral("Manual"), 0.4, now())));
        QCOMPARE(stateOf(run.firstCycle()), QStringLiteral("auto"));
        QCOMPARE(run.writes(), (QStringList { "F0Md=00", "Ftst=00" }));
    }
};

HALCYRA_TEST_MAIN_CORE(FanHelperRequestsTest)
#include "tst_fanhelper_requests.moc"
