// What the daemon sets: the thermal override at 92 degrees and each fan's target.
#include "tests/fanhelper/HelperRun.h"
#include "tests/fanhelper/Observe.h"
#include "tests/smc/SMCFixtures.h"
#include "tests/support/TestEnv.h"

#include <unistd.h>

class FanHelperFansTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the daemon runs as root only");
    }

    // Only the hottest processor sensor counts; at 92.0 degrees or more every fan goes to its
    // maximum and the status gives the temperature as a whole number.
    void thermalOverride_data()
    {
        QTest::addColumn<double>("cpu"); // 0: no processor sensors at all
        QTest::addColumn<double>("gpu");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QStringList>("targets");
        // The same fraction the request at the cycle asks for, so the requested rows can be worked
        // out here: fan 0 gets 1200 + (5779 − 1200) × 0.3 = 2573.7.
        const double p = 0.3;
        // Computed in double and then narrowed to float, so the hex matches what the emulated
        // controller records for a "flt " key.
        const QStringList requested { "F0Tg=" + flt(float(1200 + (5779 - 1200) * p)),
            "F1Tg=" + flt(float(1200 + (6241 - 1200) * p)) };
        // Under the override, each fan's target is its own maximum rather than the scaled value.
        const QStringList full { "F0Tg=" + flt(5779), "F1Tg=" + flt(6241) };
        // The bound is inclusive: 92.0 triggers the override and 91.99 does not.
        QTest::newRow("92.0") << 92.0 << 45.0 << "thermal"
                              << "92" << full;
        QTest::newRow("91.99") << 91.99 << 45.0 << "manual"
                               << "" << requested;
        // These two rows pin the rounding of the detail: 92.5 gives 92 but 93.5 gives 94, so
        // halves go to the even number.
        QTest::newRow("92.5 reads 92") << 92.5 << 45.0 << "thermal"
                                       << "92" << full;
        QTest::newRow("93.5 reads 94") << 93.5 << 45.0 << "thermal"
                                       << "94" << full;
        QTest::newRow("a hot GPU does not count") << 60.0 << 99.0 << "manual"
                                                  << "" << requested;
        // A cpu of 0 is the signal to delete the processor sensors, while the GPU stays at 99 to
        // show it alone never triggers the override.
        QTest::newRow("no processor sensors") << 0.0 << 99.0 << "manual"
                                              << "" << requested;
    }
    void thermalOverride()
    {
        QFETCH(double, cpu);
        QFETCH(double, gpu);
        QFETCH(QString, state);
        QFETCH(QString, detail);
        QFETCH(QStringList, targets);
        HelperRun run(QStringLiteral("apple-silicon-laptop.json"), [&](QJsonObject& table) {
            // Only Tp0D is overwritten; the table's other processor sensors keep their shipped
            // values.
            if (cpu > 0) {
                SMCFixtures::setKey(table, QStringLiteral("Tp0D"), entry("flt ", cpu));
            } else {
                for (const char* k : { "Tp01", "Tp05", "Tp09", "Tp0D", "Te05" })
                    SMCFixtures::removeKey(table, QLatin1String(k));
            }
            SMCFixtures::setKey(table, QStringLiteral("Tg05"), entry("flt ", gpu));
        });
        QVERIFY(run.start());
        QVERIFY(run.writeRequest(HelperRun::request(QStringLiteral("manual"), 0.3, now())));
        const auto status = run.firstCycle();
        QCOMPARE(stateOf(status), state);
        QCOMPARE(detailOf(status), detail);
        // Mode and "Ftst" writes come between the target writes, so only the F0Tg and F1Tg writes
        // are kept, in order, for the comparison.
        QStringList set;
        for (const QString& w : run.writes()) {
            if (w.startsWith(QLatin1String("F0Tg")) || w.startsWith(QLatin1String("F1Tg")))
                set.append(w);
        }
        QCOMPARE(set, targets);
        // Entry 0 is the starting line, so entry 1 is the manual line; it reports 100% under the
        // override even though 30% was requested.
        QCOMPARE(run.log().value(1),
            state == QLatin1String("thermal") ? QStringLiteral("manual fan speed 100%")
                                              : QStringLiteral("manual fan speed 30%"));
    }

    // target = min + (max - min) x fraction, the fraction kept within 0...1, never below min.
    void targets_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("target");
        QTest::addColumn<QString>("logged");
        // 1200 + 4800 × 0.5 = 3600.
        QTest::newRow("half of 1200...6000") << 1200.0 << 6000.0 << 0.5 << 3600.0 << "manual fan speed 50%";
        // The fraction is clamped to 1, so the target is the maximum and the log reports 100%.
        QTest::newRow("1.5 is 1") << 1100.0 << 3700.0 << 1.5 << 3700.0 << "manual fan speed 100%";
        QTest::newRow("-0.2 is 0") << 1100.0 << 3700.0 << -0.2 << 1100.0 << "manual fan speed 0%";
        // 3000 + (1000 − 3000) × 0.5 = 2000 is below the minimum, so the target is raised to 3000
        // while the log still reports the requested 50%.
        QTest::newRow("maximum below minimum") << 3000.0 << 1000.0 << 0.5 << 3000.0 << "manual fan speed 50%";
    }
    void targets()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, percent);
        QFETCH(double, target);
        QFETCH(QString, logged);
        HelperRun run(QStringLiteral("apple-silicon-desktop.json"), [&](QJsonObject& table) {
            // These override the desktop table's only fan, fan 0, before the table is written.
            SMCFixtures::setKey(table, QStringLiteral("F0Mn"), entry("flt ", min));
            SMCFixtures::setKey(table, QStringLiteral("F0Mx"), entry("flt ", max));
        });
        QVERIFY(run.start());
        QVERIFY(run.writeRequest(HelperRun::request(QStringLiteral("manual"), percent, now())));
        QCOMPARE(stateOf(run.firstCycle()), QStringLiteral("manual"));
        QVERIFY(run.writes().contains("F0Tg=" + flt(float(target))));
        QCOMPARE(run.log().value(1), logged);
    }
};

HALCYRA_TEST_MAIN_CORE(FanHelperFansTest)
#include "tst_fanhelper_fans.moc"
