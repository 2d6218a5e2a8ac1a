// The collector's slow probes: the process table under the test's system root, the latency
// probe's commands through a recording runner, the public address from a local HTTP or HTTPS
// server named by its address or by its name, the answers of the system's services turned into
// readings, and asking a real process to quit.
#include "tests/support/TestEnv.h"

#include "core/Defaults.h"
#include "core/L.h"
#include "platform/Process.h"
#include "platform/linux/BlueZ.h"
#include "platform/linux/ProcFiles.h"
#include "platform/linux/ProcessText.h"
#include "platform/linux/UDisks.h"
#include "telemetry/Collector.h"
#include "telemetry/ProcessQuit.h"

#include <QDBusObjectPath>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <sys/wait.h>
#include <utility>

namespace {

// Every file the code under test reads from /proc or /sys is written under the test's system root,
// emptied before each test.
QString sys(const QString& path)
{
    return TestEnv::systemRoot() + path;
}

// Builds a /proc/<pid>/stat line with user and system ticks in fields 14 and 15 and the start time
// in field 22; statLine(7, "bash", 30, 12, 900) is expected to parse as 42 CPU ticks started at
// tick 900.
QByteArray statLine(qint32 pid, const QByteArray& name, quint64 user, quint64 system, quint64 start,
    const QByteArray& stateAndParent = "S 1")
{
    return QByteArray::number(pid) + " (" + name + ") " + stateAndParent + " 1 1 0 -1 4194560 100 0 0 0 "
        + QByteArray::number(user) + ' ' + QByteArray::number(system) + " 0 0 20 0 1 0 " + QByteArray::number(start)
        + " 12345678 500 184467 0 0\n";
}

// Writes stat, with all ticks as user time, and status with the uid in its Uid line and a resident
// size of 2048 kB, which the collector reports as 2048 × 1024 bytes.
void writeProcess(qint32 pid, const QByteArray& name, quint64 ticks, quint64 start, quint32 uid = 1000)
{
    const QString folder = sys(QStringLiteral("/proc/%1").arg(pid));
    TestEnv::writeFile(folder + QStringLiteral("/stat"), statLine(pid, name, ticks, 0, start));
    TestEnv::writeFile(folder + QStringLiteral("/status"),
        "Name:\t" + name + "\nUmask:\t0022\nState:\tS (sleeping)\nUid:\t" + QByteArray::number(uid) + "\t"
            + QByteArray::number(uid) + "\t0\t0\nVmRSS:\t    2048 kB\n");
}

// The first field of /proc/uptime is seconds since boot, written with two decimals; the second is
// not checked here.
void writeUptime(double seconds)
{
    TestEnv::writeFile(sys(QStringLiteral("/proc/uptime")), QByteArray::number(seconds, 'f', 2) + " 1234.00\n");
}

// Records every command and answers each with the output the test chose for it.
struct Runner {
    // Held while a command is recorded and answered, so calls of the runner from more than one
    // thread append one at a time.
    QMutex lock;
    QStringList commands;
    // Set by the test before any command runs; an empty std::function would throw
    // std::bad_function_call when called.
    std::function<Platform::ProcessResult(const QString&)> answer;
    Runner()
    {
        // Installs a process-wide runner capturing this, so every command the collector runs is
        // recorded and answered here until the destructor resets it.
        Platform::setProcessRunner([this](const Platform::ProcessRequest& request) {
            // Only the second argument is recorded and matched; the tests compare it with the
            // whole command lines pingCommand and connectCommand build.
            const QString command = QString::fromUtf8(request.arguments.value(1));
            const QMutexLocker locker(&lock);
            commands.append(command);
            return answer(command);
        });
    }
    // An empty runner afterwards, so later tests do not call into a destroyed Runner.
    ~Runner() { Platform::setProcessRunner({}); }
};

// A finished run with the given exit status and standard output, every other field left empty.
Platform::ProcessResult exited(int status, const QByteArray& out = {})
{
    return { true, {}, status, out, {} };
}

// Serves one answer per connection on 127.0.0.1, over TLS when given a certificate and its
// key: a status line and a body, or nothing at all. Keeps the Host header of the last request.
class EchoServer {
public:
    QByteArray response; // empty: never answers
    // The Host header of the last complete request, kept so a test can check the name the client
    // asked for.
    QByteArray host;

    EchoServer()
        : EchoServer(QSslCertificate(), QSslKey())
    { }
    EchoServer(const QSslCertificate& certificate, const QSslKey& key)
    {
        if (!certificate.isNull()) {
            // QSslServer hands out a connection only after its TLS handshake; parented to m_owner
            // so it is deleted with the EchoServer.
            auto* secure = new QSslServer(&m_owner);
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(certificate);
            configuration.setPrivateKey(key);
            // The server does not ask clients for a certificate.
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            secure->setSslConfiguration(configuration);
            m_server = secure;
        } else {
            m_server = new QTcpServer(&m_owner);
        }
        // Both server kinds signal pendingConnectionAvailable, and the loop drains every
        // connection queued so far.
        QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, m_server, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                // The socket is the context, so the handler goes away with it.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // A request counts as whole once the blank line ending its headers has
                    // arrived; anything after it is ignored.
                    if (!request.contains("\r\n\r\n"))
                        return;
                    // Compiled once for every server; captures the Host value up to its carriage
                    // return, for example "localhost:41234".
                    static const QRegularExpression field(QStringLiteral("\r\nHost: ([^\r]*)\r\n"));
                    host = field.match(QString::fromLatin1(request)).captured(1).toLatin1();
                    // With no response set the connection stays open unanswered, which is how the
                    // client's own timeout is exercised.
                    if (response.isEmpty())
                        return;
                    socket->write(response);
                    // Closing after the write matches the Connection: close header http() puts in.
                    socket->disconnectFromHost();
                });
            }
        });
        // Port 0 by default, so the system picks a free port that serverPort() then reports.
        m_server->listen(QHostAddress::LocalHost);
    }
    [[nodiscard]] bool isListening() const { return m_server->isListening(); }
    [[nodiscard]] quint16 serverPort() const { return m_server->serverPort(); }
    static QByteArray http(int status, const QByteArray& body)
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/plain\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    QObject m_owner;
    QTcpServer* m_server = nullptr;
};

// A certificate for "localhost" that this process trusts from now on, and its key; null
// ones when they cannot be made.
std::pair<QSslCertificate, QSslKey> trustedLocalhostCertificate()
{
    const QString certificate = TestEnv::root() + QStringLiteral("/localhost.crt");
    const QString key = TestEnv::root() + QStringLiteral("/localhost.key");
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // A self-signed certificate with an unencrypted P-256 key, valid two days, naming localhost as
    // common name and as subject alternative name, which a client checking the host "localhost"
    // needs.
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
            QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost"), QStringLiteral("-keyout"), key,
            QStringLiteral("-out"), certificate });
    // Made only if openssl finished within 30 s, exited normally and returned 0.
    const bool made
        = openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
    QFile keyFile(key);
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificate);
    // Any failure returns two null objects, which the caller checks.
    if (!made || certificates.size() != 1 || !keyFile.open(QIODevice::ReadOnly))
        return { QSslCertificate(), QSslKey() };
    // Adding the certificate as a CA to the default configuration makes every TLS client created
    // afterwards in this process trust the test's server, for the rest of the run.
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificate(certificates.first());
    QSslConfiguration::setDefaultConfiguration(trusting);
    // The key file holds a PEM EC key, read with QSslKey's default PEM format.
    return { certificates.first(), QSslKey(&keyFile, QSsl::Ec) };
}

using Objects = Platform::SystemBus::ManagedObjects;

} // namespace

class CollectorProbesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // No system bus: the services' probes must still answer, with nothing.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + TestEnv::root().toUtf8() + "/no-bus");
    }

    // Runs before each test: an empty system root and cleared settings, so no test sees another's
    // files or settings.
    void init()
    {
        TestEnv::freshFolder(TestEnv::systemRoot());
        Defaults::standard()->clear();
    }

    void processStatText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint64>("ticks");
        QTest::addColumn<quint64>("start");
        QTest::addColumn<char>("state");
        QTest::addColumn<qint32>("parent");
        // 30 user plus 12 system ticks give 42.
        QTest::newRow("plain") << statLine(7, "bash", 30, 12, 900) << QStringLiteral("bash") << quint64(42)
                               << quint64(900) << 'S' << 1;
        // The name itself holds ") ", so the parser has to take the name up to the last closing
        // parenthesis; 1 + 2 gives 3 ticks.
        QTest::newRow("spaces and parentheses")
            << statLine(8, "Web Content (x) )", 1, 2, 5) << QStringLiteral("Web Content (x) )") << quint64(3)
            << quint64(5) << 'S' << 1;
        QTest::newRow("stopped, its parent 4321")
            << statLine(10, "sh", 0, 0, 7, "T 4321") << QStringLiteral("sh") << quint64(0) << quint64(7) << 'T' << 4321;
        // An empty expected name marks rows that must not parse: this one stops after five fields.
        QTest::newRow("cut short") << QByteArray("9 (sh) S 1 1") << QString() << quint64(0) << quint64(0) << char(0)
                                   << 0;
        // Without parentheses around the name the line is refused, though it has enough fields.
        QTest::newRow("no name") << QByteArray("9 sh S 1 1 1 0 -1 0 0 0 0 0 1 1 0 0 20 0 1 0 5 0 0") << QString()
                                 << quint64(0) << quint64(0) << char(0) << 0;
    }
    void processStatText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QFETCH(quint64, ticks);
        QFETCH(quint64, start);
        QFETCH(char, state);
        QFETCH(qint32, parent);
        const auto stat = Platform::ProcessText::parseStat(text);
        // A result exists exactly when the row expects a name.
        QCOMPARE(bool(stat), !name.isEmpty());
        if (stat) {
            QCOMPARE(stat->name, name);
            QCOMPARE(stat->cpuTicks, ticks);
            QCOMPARE(stat->startTicks, start);
            QCOMPARE(stat->state, state);
            QCOMPARE(stat->parent, parent);
        }
    }

    // Processor use over the interval since the previous list, as top shows it; a process
    // not seen before (a new one, or a reused pid) over its own life.
    void processUseOverTheInterval()
    {
        // Clock ticks per second, the unit of the stat times, so the figures below are in seconds
        // whatever the host's rate.
        const double hz = double(::sysconf(_SC_CLK_TCK));
        writeUptime(1000);
        // Uid 0, started at tick 0, so its life is the full 1000 s of uptime and 10 s of work is
        // 1%.
        writeProcess(1, "init", quint64(10 * hz), 0, 0); // 10 s of work in 1000 s
        // Started at 900 s: 100 s of work over 100 s of life is 100%.
        writeProcess(200, "busy", quint64(100 * hz), quint64(900 * hz)); // all of its 100 s
        // A non-numeric folder and an unparsable stat are both skipped, which leaves two entries.
        TestEnv::writeFile(sys(QStringLiteral("/proc/self/stat")), "not a process folder");
        TestEnv::writeFile(sys(QStringLiteral("/proc/300/stat")), "garbage");
        Collector collector;
        QList<ProcInfo> list = collector.processes();
        QCOMPARE(list.size(), 2);
        // The list's order is not relied on; sorting by pid fixes which entry is which.
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
        QCOMPARE(list.at(0).cpu, 1.0);
        QCOMPARE(list.at(0).uid, 0u);
        QCOMPARE(list.at(1).cpu, 100.0);
        QCOMPARE(list.at(1).name, QStringLiteral("busy"));
        QCOMPARE(list.at(1).mem, 2048 * 1024);
        QCOMPARE(list.at(1).uid, 1000u);
        // The start time is kept so a later quit request can tell whether the pid still names the
        // same process.
        QCOMPARE(list.at(1).startTicks, std::optional<quint64>(quint64(900 * hz)));

        // Two seconds later: init worked 1 s of them, pid 200 is a new process started a second ago.
        writeUptime(1002);
        // Seen before with the same start time: 1 s more work over the 2 s interval is 50%.
        writeProcess(1, "init", quint64(11 * hz), 0, 0);
        // Same pid, new start time at 1001 s: treated as new, so 0.5 s over its 1 s of life is
        // 50%.
        writeProcess(200, "other", quint64(0.5 * hz), quint64(1001 * hz));
        list = collector.processes();
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
        QCOMPARE(list.at(0).cpu, 50.0);
        QCOMPARE(list.at(1).cpu, 50.0);
        QCOMPARE(list.at(1).name, QStringLiteral("other"));

        // No process table at all: no list.
        TestEnv::removeTree(sys(QStringLiteral("/proc")));
        // Without /proc the list is empty rather than left over from the previous call.
        QVERIFY(collector.processes().isEmpty());
    }

    void psOutput()
    {
        // Columns are pid, CPU percent, resident size in kB, uid and name; a comma decimal is read
        // like a point, so "12,5" is 12.5.
        const QList<ProcInfo> list = Collector::parsePs(QStringLiteral("    1   0,0  12345     0 launchd\n"
                                                                       "  812  12,5   2048   501 Google Chrome Helper\n"
                                                                       "  900   1.0   1024   501\n"
                                                                       "  901   x.0   1024   501 bad\n"
                                                                       "\n"
                                                                       "  902   3.5   4096   501  two spaces\n"));
        // Three rows: the one without a name, the one with "x.0" and the blank line are dropped.
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0), (ProcInfo { 1, QStringLiteral("launchd"), 0, 12345 * 1024, 0 }));
        // 2048 kB becomes 2,097,152 bytes, and a name with spaces is kept whole.
        QCOMPARE(list.at(1), (ProcInfo { 812, QStringLiteral("Google Chrome Helper"), 12.5, 2'097'152, 501 }));
        // Only the one space separating the uid from the name is dropped; the second stays part of
        // the name.
        QCOMPARE(list.at(2).name, QStringLiteral(" two spaces"));
    }

    void pingTimes_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<double>("ms");
        QTest::newRow("below a millisecond")
            << QStringLiteral("64 bytes from 1.1.1.1: icmp_seq=1 ttl=57 time<1 ms") << 1.0;
        QTest::newRow("fraction") << QStringLiteral("64 bytes from 1.1.1.1: icmp_seq=1 ttl=57 time=23.456 ms")
                                  << 23.456;
        // No time in the output gives no value, shown here as -1.
        QTest::newRow("none") << QStringLiteral("From 10.0.0.1 icmp_seq=1 Destination Host Unreachable") << -1.0;
    }
    void pingTimes()
    {
        QFETCH(QString, output);
        QFETCH(double, ms);
        QCOMPARE(Collector::parsePingTime(output).value_or(-1), ms);
    }

    void pingCommands()
    {
        using Platform::Host;
        // macOS's ping takes -t and nc -G for the limit, Linux's -W and -w; each waits 2 s, the
        // address is single-quoted for the shell, and the connection test goes to port 443 with
        // errors discarded.
        QCOMPARE(Collector::pingCommand(QStringLiteral("1.1.1.1"), Host::MacOS),
            QStringLiteral("/sbin/ping -c 1 -t 2 '1.1.1.1'"));
        QCOMPARE(Collector::pingCommand(QStringLiteral("1.1.1.1"), Host::Linux),
            QStringLiteral("/usr/bin/ping -c 1 -W 2 '1.1.1.1'"));
        QCOMPARE(Collector::connectCommand(QStringLiteral("8.8.8.8"), Host::MacOS),
            QStringLiteral("/usr/bin/nc -z -G 2 '8.8.8.8' 443 2>/dev/null"));
        QCOMPARE(Collector::connectCommand(QStringLiteral("8.8.8.8"), Host::Linux),
            QStringLiteral("/usr/bin/nc -z -w 2 '8.8.8.8' 443 2>/dev/null"));
    }

    void pingFallsBack()
    {
        Runner runner;
        // The first echo answers without a time, the second fails: the first connection test counts.
        runner.answer = [](const QString& command) {
            if (command.contains(QLatin1String("ping")))
                return exited(command.contains(QLatin1String("1.1.1.1")) ? 0 : 1, "no reply\n");
            return exited(command.contains(QLatin1String("1.1.1.1")) ? 0 : 1);
        };
        // A successful connection test still counts as an answer, though no time was printed.
        QVERIFY(Collector::ping());
        QCOMPARE(runner.commands,
            (QStringList { Collector::pingCommand(QStringLiteral("1.1.1.1")),
                Collector::pingCommand(QStringLiteral("8.8.8.8")),
                Collector::connectCommand(QStringLiteral("1.1.1.1")) }));

        // Only the second connection answers; then nothing answers.
        runner.commands.clear();
        runner.answer = [](const QString& command) {
            return exited(command.contains(QLatin1String("nc")) && command.contains(QLatin1String("8.8.8.8")) ? 0 : 1);
        };
        QVERIFY(Collector::ping());
        // Two pings and two connection tests: the first connection test failed, so the second was
        // tried.
        QCOMPARE(runner.commands.size(), 4);
        // Every command failing gives no answer.
        runner.answer = [](const QString&) { return exited(2); };
        QVERIFY(!Collector::ping());

        // A ping whose output carries "time=7.25 ms" returns that time.
        runner.answer = [](const QString&) { return exited(0, "rtt time=7.25 ms\n"); };
        QCOMPARE(Collector::ping(), 7.25);
    }

    void pingTargetSettings_data()
    {
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("second");
        QTest::addColumn<QStringList>("targets");
        QTest::newRow("defaults") << QVariant() << QVariant()
                                  << QStringList { QStringLiteral("1.1.1.1"), QStringLiteral("8.8.8.8") };
        // Surrounding spaces are trimmed and an IPv6 address is taken as it is.
        QTest::newRow("own addresses") << QVariant(QStringLiteral(" 9.9.9.9 "))
                                       << QVariant(QStringLiteral("2606:4700:4700::1111"))
                                       << QStringList { QStringLiteral("9.9.9.9"),
                                              QStringLiteral("2606:4700:4700::1111") };
        // Shell text and a host name are not addresses; with both settings refused, both defaults
        // come back.
        QTest::newRow("not addresses") << QVariant(QStringLiteral("1.1.1.1; rm -rf ~"))
                                       << QVariant(QStringLiteral("dns.example"))
                                       << QStringList { QStringLiteral("1.1.1.1"), QStringLiteral("8.8.8.8") };
        // A scoped IPv6 address and a number that is not a string are refused too.
        QTest::newRow("with a zone, a number") << QVariant(QStringLiteral("fe80::1%eth0")) << QVariant(42)
                                               << QStringList { QStringLiteral("1.1.1.1"), QStringLiteral("8.8.8.8") };
    }
    void pingTargetSettings()
    {
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        QFETCH(QStringList, targets);
        {
            const auto settings = Defaults::standard();
            if (first.isValid())
                settings->setValue(QStringLiteral("pingTarget1"), first);
            if (second.isValid())
                settings->setValue(QStringLiteral("pingTarget2"), second);
        }
        QCOMPARE(Collector::pingTargets(), targets);
    }

    void publicAddressText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("address");
        // Surrounding whitespace and line endings are trimmed before the body is checked.
        QTest::newRow("with a newline") << QByteArray("203.0.113.7\n") << QStringLiteral("203.0.113.7");
        QTest::newRow("IPv6") << QByteArray("  2001:db8::7\r\n") << QStringLiteral("2001:db8::7");
        // Every row from here on must give nothing: an empty body, an overlong one, markup, a
        // zone, a bare number, the short "10.1" form and bytes that are not UTF-8.
        QTest::newRow("empty") << QByteArray("\n") << QString();
        QTest::newRow("46 characters") << QByteArray(46, '1') << QString();
        QTest::newRow("a page") << QByteArray("<html>blocked</html>") << QString();
        QTest::newRow("markup around an address") << QByteArray("<b>1.2.3.4</b>") << QString();
        QTest::newRow("a zone") << QByteArray("fe80::1%eth0") << QString();
        QTest::newRow("a number") << QByteArray("3232235777") << QString();
        QTest::newRow("short form") << QByteArray("10.1") << QString();
        QTest::newRow("not UTF-8") << QByteArray("1.2.3.\xff") << QString();
    }
    void publicAddressText()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, address);
        QCOMPARE(Collector::parsePublicIP(body).value_or(QString()), address);
    }

    void publicAddressFromAServer_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("address");
        QTest::newRow("good answer") << EchoServer::http(200, "198.51.100.23\n") << QStringLiteral("198.51.100.23");
        // A body that is not an address, a 100,000-byte body, an error status and a server that
        // never answers must all end in nothing.
        QTest::newRow("garbage body") << EchoServer::http(200, "\x01\x02 hello") << QString();
        QTest::newRow("large body") << EchoServer::http(200, QByteArray(100'000, '1')) << QString();
        QTest::newRow("server error") << EchoServer::http(500, "198.51.100.23") << QString();
        QTest::newRow("never answers") << QByteArray() << QString();
    }
    void publicAddressFromAServer()
    {
        QFETCH(QByteArray, response);
        QFETCH(QString, address);
        EchoServer server;
        QVERIFY(server.isListening());
        server.response = response;
        // The URL names the server by its address, so no name lookup is involved here.
        Defaults::standard()->setValue(
            QStringLiteral("publicIPURL"), QStringLiteral("http://127.0.0.1:%1/ip").arg(server.serverPort()));
        QObject context;
        // The outer optional is set once the callback runs; the inner one is the address or
        // nothing.
        std::optional<std::optional<QString>> answer;
        // The third argument is 1000 here; the row whose server never answers must still produce
        // an answer within the 5000 ms wait below.
        Collector::publicIP(
            &context, [&](std::optional<QString> found) { answer = found; }, 1000);
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 5000);
        QCOMPARE(answer->value_or(QString()), address);
    }

    // The echo service by its name: the request goes to the address the lookup found, under
    // the service's own name, which over TLS its certificate must carry.
    void publicAddressByName_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("http") << QStringLiteral("http");
        QTest::newRow("https") << QStringLiteral("https");
    }
    void publicAddressByName()
    {
        QFETCH(QString, scheme);
        QSslCertificate certificate;
        QSslKey key;
        if (scheme == QLatin1String("https")) {
            // Also makes this process trust the certificate, so the collector's HTTPS request to
            // the server can succeed.
            std::tie(certificate, key) = trustedLocalhostCertificate();
            // Fails the https row when openssl cannot make the certificate.
            QVERIFY2(!certificate.isNull() && !key.isNull(), "no certificate for the test's server");
        }
        EchoServer server(certificate, key);
        QVERIFY(server.isListening());
        server.response = EchoServer::http(200, "198.51.100.23\n");
        const QString authority = QStringLiteral("localhost:%1").arg(server.serverPort());
        Defaults::standard()->setValue(QStringLiteral("publicIPURL"), scheme + QStringLiteral("://") + authority);
        QObject context;
        std::optional<std::optional<QString>> answer;
        Collector::publicIP(&context, [&](std::optional<QString> found) { answer = found; });
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 10000);
        QCOMPARE(answer->value_or(QString()), QStringLiteral("198.51.100.23"));
        // The request reached the looked-up address but under the name and port from the URL.
        QCOMPARE(server.host, authority.toLatin1());
    }

    void publicAddressURLSetting()
    {
        Defaults::standard()->remove(QStringLiteral("publicIPURL"));
        // With no setting the default HTTPS service is used.
        QCOMPARE(Collector::publicIPURL(), QStringLiteral("https://api.ipify.org"));
        // A file or ftp scheme, text that is no URL and an https URL without a host all give no
        // URL.
        for (const char* bad : { "file:///etc/passwd", "ftp://example.com/ip", "not a url", "https://" }) {
            Defaults::standard()->setValue(QStringLiteral("publicIPURL"), QString::fromLatin1(bad));
            QVERIFY2(!Collector::publicIPURL(), bad);
        }
        QObject context;
        bool answered = false;
        // The setting still holds the last bad URL, so the answer is nothing; answered turns true
        // only for an empty answer.
        Collector::publicIP(&context, [&](std::optional<QString> found) { answered = !found; });
        // The callback must not run inside publicIP; the event loop delivers it afterwards.
        QVERIFY(!answered); // never from within the call
        QTRY_VERIFY(answered);
    }

    void bluetoothList()
    {
        using Platform::BluetoothBattery;
        using Platform::DeviceBattery;
        // Three BlueZ batteries; the two keyboard entries differ only in case.
        const QList<BluetoothBattery> bluetooth { { QStringLiteral("keyboard"), QStringLiteral("input-keyboard"), 80 },
            { QStringLiteral("AirPods"), QStringLiteral("audio-headphones"), 35 },
            { QStringLiteral("Keyboard"), QStringLiteral("input-keyboard"), 70 } };
        // The upper-case copy of a BlueZ name adds no entry, neither do the nameless battery or
        // the levels 0 and 101, and the second trackpad battery is folded into the first.
        const QList<DeviceBattery> devices { { QStringLiteral("AIRPODS"), 50 },
            { QStringLiteral("Magic Trackpad"), 64 }, { QString(), 50 }, { QStringLiteral("Pen"), 0 },
            { QStringLiteral("Odd"), 101 }, { QStringLiteral("magic trackpad"), 10 } };
        const QList<BTDevice> list = Collector::bluetoothFrom(bluetooth, devices);
        QStringList names;
        for (const BTDevice& device : list)
            names.append(device.name);
        // By name, upper case first, equal names in their order.
        QCOMPARE(names,
            (QStringList { QStringLiteral("AirPods"), QStringLiteral("Keyboard"), QStringLiteral("Magic Trackpad"),
                QStringLiteral("keyboard") }));
        // The entry made from a device battery alone is given the kind "Trackpad".
        QCOMPARE(list.at(2).kind, QStringLiteral("Trackpad"));
        // Only its first level, 64, is kept; the later lower-case duplicate at 10 adds none.
        QCOMPARE(list.at(2).levels, (QList<BTDevice::Level> { { QString(), 64 } }));
        // The lower-case keyboard entry is BlueZ's at 80, kept apart from the one at 70.
        QCOMPARE(list.at(3).lowest(), 80);
        // Without the Bluetooth service, nothing, even with device batteries.
        QVERIFY(Collector::bluetoothFrom(std::nullopt, devices).isEmpty());
    }

    // An empty Alias falls back to Name, disconnected devices and devices without Battery1 are
    // dropped, and the adapter without Device1 adds nothing.
    void blueZObjects()
    {
        const auto device = [](const QString& alias, bool connected) {
            return QVariantMap { { QStringLiteral("Alias"), alias }, { QStringLiteral("Name"), QStringLiteral("raw") },
                { QStringLiteral("Connected"), connected }, { QStringLiteral("Icon"), QStringLiteral("input-mouse") } };
        };
        const QVariantMap battery { { QStringLiteral("Percentage"), QVariant::fromValue(uchar(42)) } };
        Objects objects;
        objects[QStringLiteral("/org/bluez/hci0")][QStringLiteral("org.bluez.Adapter1")] = {};
        objects[QStringLiteral("/org/bluez/hci0/dev_B")][QStringLiteral("org.bluez.Device1")]
            = device(QStringLiteral("Mouse"), true);
        objects[QStringLiteral("/org/bluez/hci0/dev_B")][QStringLiteral("org.bluez.Battery1")] = battery;
        objects[QStringLiteral("/org/bluez/hci0/dev_A")][QStringLiteral("org.bluez.Device1")] = device(QString(), true);
        objects[QStringLiteral("/org/bluez/hci0/dev_A")][QStringLiteral("org.bluez.Battery1")] = battery;
        objects[QStringLiteral("/org/bluez/hci0/dev_C")][QStringLiteral("org.bluez.Device1")]
            = device(QStringLiteral("Gone"), false);
        objects[QStringLiteral("/org/bluez/hci0/dev_C")][QStringLiteral("org.bluez.Battery1")] = battery;
        objects[QStringLiteral("/org/bluez/hci0/dev_D")][QStringLiteral("org.bluez.Device1")]
            = device(QStringLiteral("No battery"), true);
        // dev_A's entry, named "raw", comes before dev_B's "Mouse": the list follows path order,
        // not names.
        QCOMPARE(Platform::BlueZ::batteries(objects),
            (QList<Platform::BluetoothBattery> { { QStringLiteral("raw"), QStringLiteral("input-mouse"), 42 },
                { QStringLiteral("Mouse"), QStringLiteral("input-mouse"), 42 } }));
    }

    void diskHealth_data()
    {
        QTest::addColumn<QVariantMap>("ata");
        QTest::addColumn<QVariantMap>("nvme");
        QTest::addColumn<QString>("status");
        const QVariantMap none;
        // No Ata or NVMe interface at all reads as "Not Supported".
        QTest::newRow("no self-test") << none << none << QStringLiteral("Not Supported");
        QTest::newRow("ata good") << QVariantMap { { QStringLiteral("SmartSupported"), true },
            { QStringLiteral("SmartFailing"), false } }
                                  << none << QStringLiteral("Verified");
        QTest::newRow("ata failing") << QVariantMap { { QStringLiteral("SmartSupported"), true },
            { QStringLiteral("SmartFailing"), true } }
                                     << none << QStringLiteral("Failing");
        // A drive that says it has no SMART support reads the same as one without the interface.
        QTest::newRow("ata unsupported") << QVariantMap { { QStringLiteral("SmartSupported"), false } } << none
                                         << QStringLiteral("Not Supported");
        QTest::newRow("nvme good") << none << QVariantMap { { QStringLiteral("SmartCriticalWarning"), QStringList() } }
                                   << QStringLiteral("Verified");
        // Any entry in the NVMe critical warning list reads as "Failing".
        QTest::newRow("nvme warning") << none
                                      << QVariantMap { { QStringLiteral("SmartCriticalWarning"),
                                             QStringList { QStringLiteral("spare") } } }
                                      << QStringLiteral("Failing");
    }
    void diskHealth()
    {
        QFETCH(QVariantMap, ata);
        QFETCH(QVariantMap, nvme);
        QFETCH(QString, status);
        const QString usb = QStringLiteral("/org/freedesktop/UDisks2/drives/USB_Stick");
        const QString ssd = QStringLiteral("/org/freedesktop/UDisks2/drives/Fast_SSD");
        Objects objects;
        // The removable stick is passed over; the status and model come from the fixed drive.
        objects[usb][QStringLiteral("org.freedesktop.UDisks2.Drive")]
            = { { QStringLiteral("Model"), QStringLiteral("Stick") }, { QStringLiteral("Removable"), true } };
        // The model is trimmed of surrounding spaces and tabs: " Fast SSD 1TB\t" becomes "Fast SSD
        // 1TB".
        objects[ssd][QStringLiteral("org.freedesktop.UDisks2.Drive")]
            = { { QStringLiteral("Model"), QStringLiteral(" Fast SSD 1TB\t") },
                  { QStringLiteral("Removable"), false } };
        // An empty map in the row means the interface is absent, not present with no properties.
        if (!ata.isEmpty())
            objects[ssd][QStringLiteral("org.freedesktop.UDisks2.Drive.Ata")] = ata;
        if (!nvme.isEmpty())
            objects[ssd][QStringLiteral("org.freedesktop.UDisks2.NVMe.Controller")] = nvme;
        const Platform::DiskHealth health = Platform::UDisks::health(objects);
        QCOMPARE(health.status, status);
        QCOMPARE(health.model, QStringLiteral("Fast SSD 1TB"));
    }

    // The disk mounted at "/" is the internal one, even when another fixed disk sorts first.
    void diskHealthOfTheRootDisk()
    {
        // Neither drive says Removable; A_Data sorts first by path, but the partition mounted at
        // "/" points to B_System.
        Objects objects;
        const QString other = QStringLiteral("/org/freedesktop/UDisks2/drives/A_Data");
        const QString system = QStringLiteral("/org/freedesktop/UDisks2/drives/B_System");
        objects[other][QStringLiteral("org.freedesktop.UDisks2.Drive")]
            = { { QStringLiteral("Model"), QStringLiteral("Data") } };
        objects[system][QStringLiteral("org.freedesktop.UDisks2.Drive")]
            = { { QStringLiteral("Model"), QStringLiteral("System") } };
        const QString part = QStringLiteral("/org/freedesktop/UDisks2/block_devices/nvme0n1p2");
        objects[part][QStringLiteral("org.freedesktop.UDisks2.Block")]
            = { { QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(system)) } };
        objects[part][QStringLiteral("org.freedesktop.UDisks2.Filesystem")]
            = { { QStringLiteral("MountPoints"), QVariant::fromValue(QList<QByteArray> { QByteArray("/", 2) }) } };
        QCOMPARE(Platform::UDisks::health(objects).model, QStringLiteral("System"));
        // An empty object tree gives a default DiskHealth.
        QCOMPARE(Platform::UDisks::health({}), Platform::DiskHealth());
    }

    void wifiReading_data()
    {
        QTest::addColumn<Platform::WiFiLink>("link");
        QTest::addColumn<WiFiDetail>("wifi");
        // 866700 kbit/s becomes 866.7 Mbit/s and 5180 MHz channel 36, (5180 − 5000) / 5.
        QTest::newRow("joined, 5 GHz") << Platform::WiFiLink { QStringLiteral("Café"), 5180, 866700, -58, -92 }
                                       << WiFiDetail { QStringLiteral("Café"), -58, -92, 866.7, 36 };
        // A bitrate of 0 and a signal of 0 give no rate and no signal; 2437 MHz is channel 6,
        // (2437 − 2407) / 5.
        QTest::newRow("2.4 GHz, no rate, signal 0") << Platform::WiFiLink { QStringLiteral("Home"), 2437, 0, 0,
            std::nullopt } << WiFiDetail { QStringLiteral("Home"), std::nullopt, std::nullopt, std::nullopt, 6 };
        // 2484 MHz reads as channel 14.
        QTest::newRow("channel 14") << Platform::WiFiLink { std::nullopt, 2484, std::nullopt, -70, std::nullopt }
                                    << WiFiDetail { std::nullopt, -70, std::nullopt, std::nullopt, 14 };
        // 5955 MHz lies in the 6 GHz band and gives channel 1, (5955 − 5950) / 5.
        QTest::newRow("6 GHz") << Platform::WiFiLink { std::nullopt, 5955, std::nullopt, std::nullopt, std::nullopt }
                               << WiFiDetail { std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1 };
        // A frequency outside the bands gives no channel, and with nothing else set the whole
        // reading is empty.
        QTest::newRow("odd frequency") << Platform::WiFiLink { std::nullopt, 900, std::nullopt, std::nullopt,
            std::nullopt } << WiFiDetail();
    }
    void wifiReading()
    {
        QFETCH(Platform::WiFiLink, link);
        QFETCH(WiFiDetail, wifi);
        QCOMPARE(Collector::wifiFrom(link), wifi);
        QCOMPARE(Collector::wifiFrom(std::nullopt), WiFiDetail());
    }

    // With no bus the services' probes answer at once with nothing (a disk that cannot tell).
    void servicesWithoutABus()
    {
        QObject context;
        std::optional<QList<BTDevice>> devices;
        std::optional<Collector::Smart> smart;
        std::optional<WiFiDetail> wifi;
        // All three are asked before any is waited for, and each answer arrives through the event
        // loop.
        Collector::bluetooth(&context, [&](QList<BTDevice> found) { devices = found; });
        Collector::smart(&context, [&](Collector::Smart found) { smart = found; });
        Collector::wifi(&context, [&](WiFiDetail found) { wifi = found; });
        QTRY_VERIFY(devices && smart && wifi);
        QVERIFY(devices->isEmpty());
        QCOMPARE(*smart, (Collector::Smart { QStringLiteral("Not Supported"), std::nullopt }));
        QCOMPARE(*wifi, WiFiDetail());
    }

    void quitAProcess()
    {
        QProcess child;
        // A real child the test can read from /proc and then stop.
        child.start(QStringLiteral("/bin/sleep"), { QStringLiteral("30") });
        QVERIFY(child.waitForStarted());
        const qint32 pid = qint32(child.processId());
        // Read from the real /proc, not the test's system root, so the start time is the child's
        // own.
        const auto stat
            = Platform::ProcessText::parseStat(Platform::ProcFiles::read(QStringLiteral("/proc/%1/stat").arg(pid)));
        QVERIFY(stat);
        const ProcInfo info { pid, QStringLiteral("sleep"), 0, 0, 0, stat->startTicks };

        // A pid that names another process now (another start time): nothing is sent.
        ProcInfo reused = info;
        // One tick off: the pid seems to name another process, so nothing is sent and the
        // could-not-quit message comes back.
        reused.startTicks = *info.startTicks + 1;
        QCOMPARE(ProcessQuit::ask(reused), LF("Não foi possível encerrar “%@”.", info.name));
        // With no known start time the process cannot be confirmed either, and the request is
        // refused the same way.
        reused.startTicks = std::nullopt;
        QCOMPARE(ProcessQuit::ask(reused), LF("Não foi possível encerrar “%@”.", info.name));
        // Still running after 300 ms, so no signal was sent.
        QVERIFY(!child.waitForFinished(300));

        // Someone else's process: not permitted.
        const auto answer
            = TestEnv::asUnprivileged([&] { return ProcessQuit::ask(info).value_or(QStringLiteral("sent")).toUtf8(); });
        // Holds only if asUnprivileged managed to run the call.
        QVERIFY(answer);
        QCOMPARE(QString::fromUtf8(*answer),
            LF("“%@” é um processo do sistema e não pode ser encerrado por aqui.", info.name));
        QVERIFY(!child.waitForFinished(300));

        // Nothing back means the request was sent.
        QCOMPARE(ProcessQuit::ask(info), std::nullopt);
        QVERIFY(child.waitForFinished(5000));
        // CrashExit: the child was ended by a signal, not by exiting.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // Gone: the pid names nothing.
        QCOMPARE(ProcessQuit::ask(info), LF("Não foi possível encerrar “%@”.", info.name));
    }
};

HALCYRA_TEST_MAIN_CORE(CollectorProbesTest)
#include "tst_collector_probes.moc"
