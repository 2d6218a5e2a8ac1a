// Quitting the real program while its probes wait for answers that never come: an echo
// request, the echo service's reply, the resolver's, a system service's on the bus. The test
// runs in a network and a mount namespace of its own (root makes them, as CI runs): the
// machine's network and resolver are out of reach, the hosts and resolver files are the
// test's, and the stand-ins that take requests and never answer listen on loopback or on a
// private bus. The program keeps its default probe settings.
#include "tests/screens/AppRun.h"
#include "tests/screens/XSession.h"
#include "tests/support/TestEnv.h"

#include "core/AppSection.h"
#include "telemetry/Collector.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QUdpSocket>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// How long the program may take to end once told to quit. Ending takes a fraction of that;
// a probe that held it up would hold it for minutes, as the stand-ins never answer.
constexpr int quitLimitMs = 2000;

const QString needsRoot = QStringLiteral("only root can make the test's own network");

// Why the test is not in a world of its own, or "" when it is.
QString privateWorld;

// Enters a network and a mount namespace of their own. Called first thing, while the process
// has one thread: a namespace belongs to a thread, and the threads and children it starts
// later inherit it.
QString enterPrivateWorld()
{
    if (::geteuid() != 0)
        return needsRoot;
    if (::unshare(CLONE_NEWNS | CLONE_NEWNET) != 0)
        return QStringLiteral("unshare: ") + QString::fromLocal8Bit(::strerror(errno));
    // What is mounted here stays here.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("mount: ") + QString::fromLocal8Bit(::strerror(errno));
    return {};
}

bool ip(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("ip"), arguments) == 0;
}

// Shows `file` at `target` in this namespace, until unmounted.
bool cover(const QString& target, const QString& file)
{
    return ::mount(
               QFile::encodeName(file).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND, nullptr)
        == 0;
}

// Whether the process `pid` still runs (a zombie has ended).
bool running(const QByteArray& pid)
{
    QFile stat(QStringLiteral("/proc/") + QString::fromLatin1(pid.trimmed()) + QStringLiteral("/stat"));
    if (pid.trimmed().isEmpty() || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state > 1 && state < line.size() && line.at(state) != 'Z';
}

// A system service that takes every call and never answers.
class SilentService : public QDBusVirtualObject {
public:
    int calls = 0;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        message.setDelayedReply(true);
        ++calls;
        return true;
    }
};

} // namespace

class QuitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (privateWorld == needsRoot)
            QSKIP(qPrintable(needsRoot));
        QVERIFY2(privateWorld.isEmpty(), qPrintable(privateWorld));
        // Loopback, and an address that the resolver counts as a network of this machine: it
        // asks nothing without one.
        QVERIFY(ip({ QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up") }));
        QVERIFY(ip({ QStringLiteral("address"), QStringLiteral("add"), QStringLiteral("192.0.2.1/32"),
            QStringLiteral("dev"), QStringLiteral("lo") }));

        // A resolver and an echo service that take every request and never answer.
        QVERIFY(m_resolver.bind(QHostAddress::LocalHost, 53));
        connect(&m_resolver, &QUdpSocket::readyRead, this, [this] {
            while (m_resolver.hasPendingDatagrams()) {
                (void)m_resolver.receiveDatagram();
                ++m_queries;
            }
        });
        QVERIFY(m_echoService.listen(QHostAddress::LocalHost, 443));
        connect(&m_echoService, &QTcpServer::newConnection, this, [this] {
            while (m_echoService.nextPendingConnection()) // kept open, as children of the server
                ++m_connections;
        });
        const QString resolver = TestEnv::writeFile(
            TestEnv::root() + QStringLiteral("/resolv.conf"), "nameserver 127.0.0.1\noptions timeout:30 attempts:5\n");
        QVERIFY(cover(QStringLiteral("/etc/resolv.conf"), resolver));
        m_hosts = TestEnv::writeFile(TestEnv::root() + QStringLiteral("/hosts"));
        QVERIFY(cover(QStringLiteral("/etc/hosts"), m_hosts));

        // An echo request that never comes back; it notes its process id once it runs.
        m_pingStarted = TestEnv::root() + QStringLiteral("/ping-started");
        m_ping = TestEnv::writeFile(TestEnv::root() + QStringLiteral("/ping"),
            "#!/bin/sh\necho $$ > '" + QFile::encodeName(m_pingStarted) + "'\nexec sleep 600\n");
        QVERIFY(QFile::setPermissions(m_ping, QFile::ReadOwner | QFile::ExeOwner));
        m_echoHost = QUrl(Collector::defaultPublicIPURL).host();
        QVERIFY(!m_echoHost.isEmpty());

        // A private system bus where the network service (asked for the Wi-Fi link) is silent.
        m_bus.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                QStringLiteral("--address=unix:path=") + TestEnv::root() + QStringLiteral("/system_bus") });
        QVERIFY(m_bus.waitForStarted(5000) && m_bus.waitForReadyRead(5000));
        m_busAddress = m_bus.readLine().trimmed();
        QDBusConnection service = QDBusConnection::connectToBus(QString::fromUtf8(m_busAddress), QStringLiteral("nm"));
        QVERIFY(service.registerVirtualObject(
            QStringLiteral("/org/freedesktop/NetworkManager"), &m_networkService, QDBusConnection::SubPath));
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.NetworkManager")));
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("nm"));
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }

    // Closing the main window, or Ctrl+Q, ends the program at once, whichever probe waits.
    void quitWhileAProbeWaits_data()
    {
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<bool>("byKey");
        for (const char* waiting : { "echo request", "echo service", "resolver", "system service" }) {
            QTest::newRow(qPrintable(QStringLiteral("%1, window closed").arg(QLatin1String(waiting))))
                << QString::fromLatin1(waiting) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, Ctrl+Q").arg(QLatin1String(waiting))))
                << QString::fromLatin1(waiting) << true;
        }
    }
    void quitWhileAProbeWaits()
    {
        QFETCH(QString, waiting);
        QFETCH(bool, byKey);
        // The echo service's name is found in the hosts file, on loopback, or asked of the resolver.
        QByteArray hosts = "127.0.0.1 localhost\n";
        if (waiting == QLatin1String("echo service"))
            hosts += "127.0.0.1 " + m_echoHost.toLatin1() + '\n';
        TestEnv::writeFile(m_hosts, hosts);
        if (waiting == QLatin1String("echo request"))
            QVERIFY(m_pingCovered = cover(QStringLiteral("/usr/bin/ping"), m_ping));
        const QByteArray noBus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
        if (waiting == QLatin1String("system service"))
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_busAddress);
        QFile::remove(m_pingStarted);
        const int queries = m_queries;
        const int connections = m_connections;
        const int calls = m_networkService.calls;

        XSession x;
        QVERIFY2(x.valid(), qPrintable(x.error()));
        AppRun run(x, QStringLiteral("quit"));
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", noBus);
        std::optional<XSession::Window> main;
        QVERIFY2(QTest::qWaitFor([&] { return (main = run.mainWindow()).has_value(); }, 30000), qPrintable(run.log()));
        const auto& sections = AppSections::allCases;
        const auto monitor = std::find(sections.begin(), sections.end(), AppSection::monitor) - sections.begin();
        x.click(main->frame.topLeft() + AppRun::sidebarRows().at(monitor).center());
        const auto probeWaits = [&] {
            if (waiting == QLatin1String("echo request"))
                return QFile::exists(m_pingStarted);
            if (waiting == QLatin1String("system service"))
                return m_networkService.calls > calls;
            return waiting == QLatin1String("echo service") ? m_connections > connections : m_queries > queries;
        };
        QVERIFY2(QTest::qWaitFor(probeWaits, 30000), qPrintable(run.log()));

        if (byKey)
            x.keys({ QStringLiteral("ctrl+q") }, main->id);
        else
            x.requestClose(main->id);
        QProcess& app = run.process();
        QVERIFY2(app.waitForFinished(quitLimitMs), "the app goes on while a probe waits");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        const QString log = run.log();
        QVERIFY2(app.exitCode() == 0, qPrintable(log));
        QVERIFY2(!log.contains(QLatin1String("Sanitizer")) && !log.contains(QLatin1String("runtime error")),
            qPrintable(log));
        if (waiting == QLatin1String("echo request")) {
            QFile started(m_pingStarted);
            QVERIFY(started.open(QIODevice::ReadOnly));
            QVERIFY2(!running(started.readAll()), "the echo request outlived the app");
        }
    }

    void cleanup()
    {
        if (m_pingCovered)
            ::umount2("/usr/bin/ping", MNT_DETACH);
        m_pingCovered = false;
    }

private:
    QProcess m_bus;
    QByteArray m_busAddress;
    SilentService m_networkService;
    QUdpSocket m_resolver;
    QTcpServer m_echoService;
    int m_queries = 0;
    int m_connections = 0;
    QString m_hosts;
    QString m_ping;
    QString m_pingStarted;
    bool m_pingCovered = false;
    QString m_echoHost;
};

int main(int argc, char** argv)
{
    TestEnv::install();
    privateWorld = enterPrivateWorld();
    QApplication application(argc, argv);
    QuitTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quit.moc"
