// The remembered display choices: what a stored value reads as, and that a choice is
// written at once and announced.
#include "tests/support/TestEnv.h"

#include "core/Defaults.h"
#include "telemetry/Prefs.h"
#include "telemetry/TFmt.h"

#include <QSignalSpy>

// The init slot clears the stored keys before each test, so Prefs falls back to its defaults
// unless a test stores values first.
class PrefsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // After these five keys are removed, defaults() expects the tab "overview" and every flag
        // false.
        for (const char* key : { "monitorTab", "monitorLong", "procSortMem", "sensorsDetailed", "useFahrenheit" })
            Defaults::standard()->remove(QLatin1String(key));
    }

    void storedFlags_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QVariant(true) << false << true;
        // A stored false must win over a fallback of true.
        QTest::newRow("false") << QVariant(false) << true << false;
        QTest::newRow("text true") << QVariant(QStringLiteral("true")) << false << true;
        QTest::newRow("text false") << QVariant(QStringLiteral("false")) << true << false;
        // QVariant::toBool reads every one of these but "0" as true.
        QTest::newRow("no") << QVariant(QStringLiteral("no")) << false << false;
        // With the fallback false, these rows show only that the value was not read as true. The
        // "number 0, fallback on" row shows that a value storedBool does not accept gives the
        // fallback.
        QTest::newRow("yes") << QVariant(QStringLiteral("yes")) << false << false;
        QTest::newRow("capitalised") << QVariant(QStringLiteral("True")) << false << false;
        QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << false << false;
        QTest::newRow("number 1") << QVariant(1) << false << false;
        QTest::newRow("number 0, fallback on") << QVariant(0) << true << true;
        // Empty text and a missing value both give the fallback.
        QTest::newRow("empty text") << QVariant(QString()) << true << true;
        QTest::newRow("absent") << QVariant() << true << true;
    }
    void storedFlags()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, fallback);
        QFETCH(bool, expected);
        QCOMPARE(Prefs::storedBool(stored, fallback), expected);
    }

    // Through the settings file, where every value is text.
    void readsWhatTheFileHolds()
    {
        {
            // This scope ends the handle before the Prefs below reads the same keys.
            const auto settings = Defaults::standard();
            // The trailing space is kept: the tab name comes back as stored, without trimming.
            settings->setValue(QStringLiteral("monitorTab"), QStringLiteral("sensores "));
            settings->setValue(QStringLiteral("monitorLong"), QStringLiteral("no"));
            settings->setValue(QStringLiteral("procSortMem"), true);
            settings->setValue(QStringLiteral("sensorsDetailed"), QStringLiteral("true"));
            // The number 1 reads as false here too, as in the storedBool table.
            settings->setValue(QStringLiteral("useFahrenheit"), 1);
        }
        const Prefs prefs;
        QCOMPARE(prefs.monitorTab(), QStringLiteral("sensores "));
        QCOMPARE(prefs.monitorLong(), false);
        QCOMPARE(prefs.procSortMem(), true);
        QCOMPARE(prefs.sensorsDetailed(), true);
        QCOMPARE(prefs.useFahrenheit(), false);
    }

    void defaults()
    {
        const Prefs prefs;
        QCOMPARE(prefs.monitorTab(), QStringLiteral("overview"));
        QVERIFY(!prefs.monitorLong() && !prefs.procSortMem() && !prefs.sensorsDetailed() && !prefs.useFahrenheit());
    }

    void writtenAtOnceAndAnnounced()
    {
        Prefs prefs;
        QSignalSpy tab(&prefs, &Prefs::monitorTabChanged);
        QSignalSpy window(&prefs, &Prefs::monitorLongChanged);
        prefs.setMonitorTab(QStringLiteral("network"));
        prefs.setMonitorLong(true);
        // Setting the same value again emits nothing, so the window spy still holds one signal.
        prefs.setMonitorLong(true); // no change, no signal
        prefs.setProcSortMem(true);
        prefs.setSensorsDetailed(true);
        prefs.setUseFahrenheit(true);
        QCOMPARE(tab.size(), 1);
        QCOMPARE(window.size(), 1);
        // Another reader of the file, as the next launch is, sees every choice.
        const Prefs next;
        QCOMPARE(next.monitorTab(), QStringLiteral("network"));
        QVERIFY(next.monitorLong() && next.procSortMem() && next.sensorsDetailed() && next.useFahrenheit());
        // Turning a flag off is announced and stored just like turning it on; a fresh Prefs reads
        // false.
        prefs.setMonitorLong(false);
        QCOMPARE(window.size(), 2);
        QCOMPARE(Prefs().monitorLong(), false);
    }

    // The formatter reads the app's instance at each call, and the views hear the change.
    void fahrenheitReachesTheFormatter()
    {
        // The app's shared instance, which TFmt::temp consults on every call.
        Prefs& prefs = Prefs::shared();
        QSignalSpy changed(&prefs, &Prefs::useFahrenheitChanged);
        prefs.setUseFahrenheit(true);
        // 100 °C is 100 × 9/5 + 32 = 212 °F.
        QCOMPARE(TFmt::temp(100), QStringLiteral("212°F"));
        prefs.setUseFahrenheit(false);
        QCOMPARE(TFmt::temp(100), QStringLiteral("100°C"));
        // Two real changes, so two signals.
        QCOMPARE(changed.size(), 2);
    }
};

HALCYRA_TEST_MAIN_CORE(PrefsTest)
#include "tst_prefs.moc"
