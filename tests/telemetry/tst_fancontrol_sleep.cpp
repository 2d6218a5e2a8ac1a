// Sleep from the system bus: a private bus daemon stands in for the system bus, a connection
// of the test owns logind's name and announces sleep; only logind's own signal counts.
#include "TestEnv.h"

#include "telemetry/FanControl.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <sys/stat.h>

namespace {

QDBusMessage prepareForSleep(bool starting)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
    signal << starting;
    return signal;
}

QString requestMode()
{
    QFile file(TestEnv::systemRoot() + QStringLiteral("/Users/Shared/Halcyra/fan-request.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("mode")).toString();
}

} // namespace

class FanControlSleepTest : public QObject {
    Q_OBJECT

    QProcess m_bus;
    QString m_address;

private slots:
    void initTestCase()
    {
        m_bus.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                QStringLiteral("--address=unix:path=") + TestEnv::root() + QStringLiteral("/system_bus") });
        QVERIFY(m_bus.waitForStarted(5000));
        QVERIFY(m_bus.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_bus.readLine().trimmed());
        QVERIFY(!m_address.isEmpty());
        // Before anything in this process touches the system bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
        QDir().mkpath(TestEnv::systemRoot() + QStringLiteral("/Users/Shared"));
    }

    void cleanupTestCase()
    {
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }

    void sleepReturnsToAuto()
    {
        QDBusConnection logind = QDBusConnection::connectToBus(m_address, QStringLiteral("logind"));
        QDBusConnection stranger = QDBusConnection::connectToBus(m_address, QStringLiteral("stranger"));
        QVERIFY(logind.isConnected() && stranger.isConnected());
        QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));

        FanControl fans({ {}, [] { return std::optional<QString>(); }, true });
        fans.setMode(FanControl::Mode::max);
        fans.apply();
        QCOMPARE(requestMode(), QStringLiteral("manual"));

        // The watcher subscribes in the background: announce until it has heard.
        for (int i = 0; i < 50 && fans.mode() != FanControl::Mode::automatic; ++i) {
            QVERIFY(logind.send(prepareForSleep(true)));
            QTest::qWait(100);
        }
        QCOMPARE(fans.mode(), FanControl::Mode::automatic);
        QCOMPARE(requestMode(), QStringLiteral("auto"));
        QVERIFY(!fans.heartbeatRunning());

        // Someone else on the bus using logind's names, and logind's waking up: nothing.
        fans.setMode(FanControl::Mode::strong);
        fans.apply();
        QVERIFY(stranger.send(prepareForSleep(true)));
        QVERIFY(logind.send(prepareForSleep(false)));
        QTest::qWait(1000);
        QCOMPARE(fans.mode(), FanControl::Mode::strong);
        QCOMPARE(requestMode(), QStringLiteral("manual"));
        QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
    }
};

HALCYRA_TEST_MAIN_CORE(FanControlSleepTest)
#include "tst_fancontrol_sleep.moc"
