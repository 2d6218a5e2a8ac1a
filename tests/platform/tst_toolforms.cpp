// The host's forms of the Mac's tools, as exact text: what runs here in place of each.
#include "tests/support/TestEnv.h"

#include "platform/ToolForms.h"

class ToolFormsTest : public QObject {
    Q_OBJECT

private slots:
    void toolForm_data()
    {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("onLinux");
        QTest::newRow("ping") << QStringLiteral("/sbin/ping -c 1 -t 2") << QStringLiteral("/usr/bin/ping -c 1 -W 2");
        QTest::newRow("nc") << QStringLiteral("/usr/bin/nc -z -G 2") << QStringLiteral("/usr/bin/nc -z -w 2");
        QTest::newRow("purge") << QStringLiteral("/usr/sbin/purge")
                               << QStringLiteral("/bin/sync; /bin/echo 3 > /proc/sys/vm/drop_caches");
        // A tool without a row runs as written (and, being the Mac's, fails here).
        QTest::newRow("launchctl") << QStringLiteral("/bin/launchctl") << QStringLiteral("/bin/launchctl");
        // Only the whole form is looked up.
        QTest::newRow("purge with more") << QStringLiteral("/usr/sbin/purge -x")
                                         << QStringLiteral("/usr/sbin/purge -x");
    }
    void toolForm()
    {
        QFETCH(QString, mac);
        QFETCH(QString, onLinux);
        QCOMPARE(Platform::toolForm(mac, Platform::Host::Linux), onLinux);
        QCOMPARE(Platform::toolForm(mac, Platform::Host::MacOS), mac);
        QCOMPARE(Platform::toolForm(mac), onLinux);
    }

    void speedTest()
    {
        QCOMPARE(Platform::speedTestForm(Platform::Host::MacOS),
            (Platform::SpeedTestForm { QStringLiteral("/usr/bin/networkQuality -s -c 2>/dev/null"),
                QStringLiteral("dl_throughput"), QStringLiteral("ul_throughput") }));
        QCOMPARE(Platform::speedTestForm(Platform::Host::Linux),
            (Platform::SpeedTestForm {
                QStringLiteral("/usr/bin/speedtest-cli --json --secure --timeout 20 2>/dev/null"),
                QStringLiteral("download"), QStringLiteral("upload") }));
    }
};

HALCYRA_TEST_MAIN_CORE(ToolFormsTest)
#include "tst_toolforms.moc"
