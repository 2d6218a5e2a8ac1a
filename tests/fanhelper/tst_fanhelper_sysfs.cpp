// The real daemon, started without a table, on the machine's own controller: an Intel Mac's
// applesmc, whose fans it drives and always gives back, and hwmon chips, which it cannot drive.
#include "tests/fanhelper/HelperRun.h"
#include "tests/fanhelper/Observe.h"
#include "tests/smc/SMCFixtures.h"
#include "tests/support/TestEnv.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <csignal>
#include <unistd.h>

namespace {

const QString applesmc = QStringLiteral("sys/devices/platform/applesmc.768/");

QString sysfs(const HelperRun& run, const QString& file)
{
    return QString::fromUtf8(SMCFixtures::sysfsText(run.root, applesmc + file));
}

// Every file of the run's sysfs with its content.
QMap<QString, QByteArray> sysfsFiles(const HelperRun& run)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(
        run.root + QStringLiteral("/sys"), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
    }
    return files;
}

} // namespace

class FanHelperSysfsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the daemon runs as root only");
    }

    // A manual request sets each fan's manual flag and target; a processor at the hot limit
    // sends both to their maximum; SIGTERM gives both back to automatic control.
    void applesmcFans_data()
    {
        QTest::addColumn<QByteArray>("processor"); // TC0P, millidegrees
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QStringList>("targets"); // fan1_output, fan2_output
        QTest::newRow("manual at half") << QByteArray("48250") << "manual"
                                        << "" << QStringList { "4100", "4000" };
        QTest::newRow("hot processor") << QByteArray("95000") << "thermal"
                                       << "95" << QStringList { "6200", "6000" };
    }
    void applesmcFans()
    {
        QFETCH(QByteArray, processor);
        QFETCH(QString, state);
        QFETCH(QString, detail);
        QFETCH(QStringList, targets);
        HelperRun run(HelperRun::Machine { QStringLiteral("intel-macbook") });
        SMCFixtures::setSysfs(run.root, applesmc + QStringLiteral("temp2_input"), processor);
        QVERIFY(run.start());
        QCOMPARE(run.log(), QStringList { QStringLiteral("starting (fans: 2, apple silicon: false)") });
        QVERIFY(run.writeRequest(HelperRun::request(QStringLiteral("manual"), 0.5, now())));
        const auto cycle = run.firstCycle();
        QCOMPARE(stateOf(cycle), state);
        QCOMPARE(detailOf(cycle), detail);
        QCOMPARE(sysfs(run, QStringLiteral("fan1_manual")), QStringLiteral("1"));
        QCOMPARE(sysfs(run, QStringLiteral("fan2_manual")), QStringLiteral("1"));
        QCOMPARE((QStringList { sysfs(run, QStringLiteral("fan1_output")), sysfs(run, QStringLiteral("fan2_output")) }),
            targets);
        QCOMPARE(sysfs(run, QStringLiteral("fan1_min")), QStringLiteral("2000")); // never written

        QVERIFY(run.sendSignal(SIGTERM));
        QCOMPARE(run.waitForExit(), std::optional<int>(0));
        QCOMPARE(stateOf(run.status()), QStringLiteral("auto"));
        QCOMPARE(detailOf(run.status()), QStringLiteral("stopped"));
        QCOMPARE(sysfs(run, QStringLiteral("fan1_manual")), QStringLiteral("0"));
        QCOMPARE(sysfs(run, QStringLiteral("fan2_manual")), QStringLiteral("0"));
        QCOMPARE(run.log().last(), QStringLiteral("fans back to automatic"));
    }

    // Fans that were left manual (a daemon killed outright) are given back at the next start.
    void applesmcFansStartAutomatic()
    {
        HelperRun run(HelperRun::Machine { QStringLiteral("intel-macbook") });
        SMCFixtures::setSysfs(run.root, applesmc + QStringLiteral("fan1_manual"), "1");
        QVERIFY(run.start());
        QCOMPARE(sysfs(run, QStringLiteral("fan1_manual")), QStringLiteral("0"));
        QCOMPARE(stateOf(run.status()), QStringLiteral("auto"));
        QVERIFY(run.sendSignal(SIGTERM));
        QCOMPARE(run.waitForExit(), std::optional<int>(0));
    }

    // On hwmon every write is refused: a manual request ends in the error status and nothing
    // in sysfs changes; stopping is clean, as there was nothing to give back.
    void hwmonCannotDrive_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<int>("fans");
        QTest::newRow("desktop with one fan") << "desktop" << 1;
        QTest::newRow("laptop without fans") << "laptop" << 0;
    }
    void hwmonCannotDrive()
    {
        QFETCH(QString, machine);
        QFETCH(int, fans);
        HelperRun run(HelperRun::Machine { machine });
        const auto before = sysfsFiles(run);
        QVERIFY(run.start());
        QCOMPARE(run.log(), QStringList { QStringLiteral("starting (fans: %1, apple silicon: false)").arg(fans) });
        QVERIFY(run.writeRequest(HelperRun::request(QStringLiteral("manual"), 0.8, now())));
        const auto cycle = run.firstCycle();
        QCOMPARE(stateOf(cycle), QStringLiteral("error"));
        QCOMPARE(detailOf(cycle), QStringLiteral("write failed"));
        QVERIFY(run.sendSignal(SIGTERM));
        QCOMPARE(run.waitForExit(), std::optional<int>(0));
        QCOMPARE(stateOf(run.status()), QStringLiteral("auto"));
        QCOMPARE(sysfsFiles(run), before);
    }

    void noHwmonNoController()
    {
        HelperRun run(HelperRun::Machine { QStringLiteral("no-hwmon") });
        QVERIFY(run.start());
        QCOMPARE(run.waitForExit(), std::optional<int>(1));
        QCOMPARE(detailOf(run.status()), QStringLiteral("smc"));
        QCOMPARE(run.log(), QStringList { QStringLiteral("AppleSMC not available") });
    }
};

HALCYRA_TEST_MAIN_CORE(FanHelperSysfsTest)
#include "tst_fanhelper_sysfs.moc"
