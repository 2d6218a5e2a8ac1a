// Quitting the real program while its probes wait for answers that never come (an echo
// request, the echo service's reply, the resolver's, a system service's on the bus), and while
// its work waits on a person or the network (a password prompt nobody answers, a speed test
// that never ends). The test runs in a network and a mount namespace of its own (root makes
// them, as CI runs): the machine's network and resolver are out of reach, the hosts and
// resolver files are the test's, the stand-ins that take requests and never answer listen on
// loopback or on a private bus, and the administrator prompt and the speed test are stand-ins
// laid over the system's programs. The program keeps its default probe settings.
#include "tests/screens/AppRun.h"
#include "tests/screens/XSession.h"
#include "tests/support/TestEnv.h"

#include "core/AppSection.h"
#include "core/Defaults.h"
#include "core/FS.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "platform/Trash.h"
#include "platform/linux/ProcFiles.h"
#include "platform/linux/ProcessText.h"
#include "telemetry/Collector.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QUdpSocket>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// How long the program may take to end once told to quit. Ending takes a fraction of a
// second, more on a loaded machine under the sanitizers; a probe that held it up would hold
// it for minutes (a bus call for its 25 s timeout), as the stand-ins never answer.
constexpr int quitLimitMs = 10000;

// Files in the one folder of the Trash being emptied: deleting them takes the program seconds
// under the sanitizers, several times what the test takes from the confirmation to Ctrl+Q, and
// making them takes the test about a second.
constexpr int trashFiles = 200'000;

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

// Lays the programs of `folder` over those of /usr/bin, in this namespace, until unmounted.
bool layOverPrograms(const QString& folder)
{
    const QByteArray options = "lowerdir=" + QFile::encodeName(folder) + ":/usr/bin";
    return ::mount("overlay", "/usr/bin", "overlay", MS_RDONLY, options.constData()) == 0;
}

// Whether the process `pid` still runs (a zombie has ended).
bool running(const QByteArray& pid)
{
    if (pid.trimmed().isEmpty())
        return false;
    const auto stat = Platform::ProcessText::parseStat(Platform::ProcFiles::read(
        QStringLiteral("/proc/") + QString::fromLatin1(pid.trimmed()) + QStringLiteral("/stat")));
    return stat && stat->state != 'Z';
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

// Why the program asked to quit did not end as it should (within the limit, status 0, no
// sanitizer report), or "" when it did; `held` says what it went on with.
QString endedBadly(AppRun& run, const char* held)
{
    QProcess& app = run.process();
    if (!app.waitForFinished(quitLimitMs))
        return QStringLiteral("the app goes on while ") + QLatin1String(held);
    const QString log = run.log();
    const bool clean = app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0
        && !log.contains(QLatin1String("Sanitizer")) && !log.contains(QLatin1String("runtime error"));
    return clean ? QString() : log;
}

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
        // The program asks the echo service it asks out there, which this network keeps here.
        Defaults::standard()->remove(QStringLiteral("publicIPURL"));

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
        const QString ended = endedBadly(run, "a probe waits");
        QVERIFY2(ended.isEmpty(), qPrintable(ended));
        if (waiting == QLatin1String("echo request")) {
            QFile started(m_pingStarted);
            QVERIFY(started.open(QIODevice::ReadOnly));
            QVERIFY2(!running(started.readAll()), "the echo request outlived the app");
        }
    }

    // Quitting ends the program at once while a password prompt waits for an answer that
    // never comes (with the helper it started) and the speed test runs: from the open panel
    // with Ctrl+Q or its footer's "Sair do Halcyra", or, without a tray, by closing the main
    // window during a maintenance run. No stand-in outlives the program.
    void quitWhileWorkWaits_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+Q on the open panel") << QStringLiteral("panel key");
        QTest::newRow("the panel footer's quit") << QStringLiteral("panel footer");
        QTest::newRow("window closed during a maintenance run") << QStringLiteral("window closed");
    }
    void quitWhileWorkWaits()
    {
        QFETCH(QString, how);
        const bool fromPanel = how != QLatin1String("window closed");
        TestEnv::writeFile(m_hosts, "127.0.0.1 localhost\n");
        // Each stand-in notes its process ids (a prompt with the helper it started) and waits.
        const QString started = TestEnv::writeFile(TestEnv::root() + QStringLiteral("/started"));
        const QString programs = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/programs"));
        const QByteArray note = " >> '" + QFile::encodeName(started) + "'\n";
        const QString prompt = TestEnv::writeFile(
            programs + QStringLiteral("/pkexec"), "#!/bin/sh\nsleep 600 &\necho \"$$ $!\"" + note + "wait\n");
        const QString speedTest = TestEnv::writeFile(
            programs + QStringLiteral("/speedtest-cli"), "#!/bin/sh\necho \"$$\"" + note + "exec sleep 600\n");
        for (const QString& program : { prompt, speedTest })
            QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::ExeOther));
        QVERIFY(m_programsLaid = layOverPrograms(programs));
        const auto pids = [&] {
            QFile file(started);
            return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
        };
        const auto waiting = [&](int prompts, int tests) {
            int seenPrompts = 0;
            int seenTests = 0;
            for (const QByteArray& line : pids()) {
                const qsizetype words = line.simplified().split(' ').size();
                seenPrompts += line.isEmpty() ? 0 : words == 2;
                seenTests += line.isEmpty() ? 0 : words == 1;
            }
            return seenPrompts == prompts && seenTests == tests;
        };

        XSession x;
        QVERIFY2(x.valid(), qPrintable(x.error()));
        if (fromPanel)
            QVERIFY2(x.startTray(), "trayer did not start");
        AppRun run(x, QStringLiteral("quit-work"));
        std::optional<XSession::Window> main;
        QVERIFY2(QTest::qWaitFor([&] { return (main = run.mainWindow()).has_value(); }, 30000), qPrintable(run.log()));

        if (fromPanel) {
            std::optional<XSession::Window> icon;
            QVERIFY2(QTest::qWaitFor([&] { return (icon = trayIcon(x)).has_value(); }, 10000), "no icon in the tray");
            x.click(icon->frame.center());
            std::optional<XSession::Window> panel;
            QVERIFY2(QTest::qWaitFor([&] { return (panel = panelWindow(x, main->id)).has_value(); }, 10000),
                "the panel did not open");
            QTest::qWait(300); // the popup takes the pointer and the keys once it shows
            const QList<QRect> pills = AppRun::panelPills();
            x.click(panel->frame.topLeft() + pills.at(1).center()); // "Liberar memória"
            QVERIFY2(QTest::qWaitFor([&] { return waiting(1, 0); }, 20000), qPrintable(run.log()));
            x.click(panel->frame.topLeft() + pills.at(2).center()); // "Testar internet"
            QVERIFY2(QTest::qWaitFor([&] { return waiting(1, 1); }, 20000), qPrintable(run.log()));
            if (how == QLatin1String("panel key")) {
                x.keys({ QStringLiteral("ctrl+q") });
            } else {
                x.click(panel->frame.topLeft() + AppRun::panelMenuButton(panel->frame.height()).center());
                QTest::qWait(500);
                x.keys({ QStringLiteral("Up"), QStringLiteral("Return") }); // its last entry quits
            }
        } else {
            const auto& sections = AppSections::allCases;
            const auto tools = std::find(sections.begin(), sections.end(), AppSection::maintenance) - sections.begin();
            x.click(main->frame.topLeft() + AppRun::sidebarRows().at(tools).center());
            // Pressed again while the page fades in, until the run starts; a run refuses another.
            const QPoint runButton = main->frame.topLeft() + AppRun::maintenanceRunButton().center();
            for (int press = 0; press < 10 && !waiting(1, 0); ++press) {
                x.click(runButton);
                (void)QTest::qWaitFor([&] { return waiting(1, 0); }, 3000);
            }
            QVERIFY2(waiting(1, 0), qPrintable(run.log()));
            x.requestClose(main->id);
        }

        const QString ended = endedBadly(run, "its work waits");
        QVERIFY2(ended.isEmpty(), qPrintable(ended));
        for (const QByteArray& line : pids()) {
            for (const QByteArray& pid : line.simplified().split(' '))
                QVERIFY2(!running(pid), "a stand-in outlived the app");
        }
    }

    // Quitting from the open panel ends the program at once while the panel empties a Trash
    // that holds one folder of very many files: the emptying stops at the folder's next file,
    // measuring or deleting, and leaves the folder partly deleted, with its record.
    void quitWhileTheTrashEmpties()
    {
        TestEnv::writeFile(m_hosts, "127.0.0.1 localhost\n");
        // The Trash on a file system of its own: its files come and go quickly, and how many
        // are left shows exactly in its inodes in use.
        const QString trashRoot = QDir::cleanPath(Platform::trashFilesFolder() + QStringLiteral("/.."));
        QVERIFY(QDir().mkpath(trashRoot));
        const QByteArray trashRootBytes = QFile::encodeName(trashRoot);
        QVERIFY(m_trashMounted = ::mount("halcyra-trash", trashRootBytes.constData(), "tmpfs", 0, "mode=0700") == 0);
        const QString files = Platform::trashFilesFolder();
        QVERIFY(QDir().mkpath(files) && QDir().mkpath(Platform::trashInfoFolder()));
        const QString folder = files + QStringLiteral("/node_modules");
        QVERIFY(QDir().mkpath(folder));
        {
            const QByteArray in = QFile::encodeName(folder);
            const int dir = ::open(in.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            QVERIFY(dir >= 0);
            char name[16];
            for (int i = 0; i < trashFiles; ++i) {
                std::snprintf(name, sizeof name, "%d", i);
                const int fd = ::openat(dir, name, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
                QVERIFY(fd >= 0);
                ::close(fd);
            }
            ::close(dir);
        }
        TestEnv::writeFile(folder + QStringLiteral("/package.json"), "{}"); // some bytes to measure
        const QString record
            = TestEnv::writeFile(Platform::trashInfoFolder() + QStringLiteral("/node_modules.trashinfo"),
                "[Trash Info]\nPath=/tmp/node_modules\nDeletionDate=2026-12-01T10:00:00\n");
        const auto inodesInUse = [&] {
            struct statvfs st { };
            return ::statvfs(trashRootBytes.constData(), &st) == 0 ? qint64(st.f_files - st.f_ffree) : -1;
        };
        const qint64 made = inodesInUse();
        QVERIFY(made > trashFiles);

        XSession x;
        QVERIFY2(x.valid(), qPrintable(x.error()));
        QVERIFY2(x.startTray(), "trayer did not start");
        AppRun run(x, QStringLiteral("quit-trash"));
        std::optional<XSession::Window> main;
        QVERIFY2(QTest::qWaitFor([&] { return (main = run.mainWindow()).has_value(); }, 30000), qPrintable(run.log()));
        std::optional<XSession::Window> icon;
        QVERIFY2(QTest::qWaitFor([&] { return (icon = trayIcon(x)).has_value(); }, 10000), "no icon in the tray");
        const auto openPanel = [&] {
            x.click(icon->frame.center());
            std::optional<XSession::Window> panel;
            (void)QTest::qWaitFor([&] { return (panel = panelWindow(x, main->id)).has_value(); }, 10000);
            QTest::qWait(300); // the popup takes the pointer and the keys once it shows
            return panel;
        };
        std::optional<XSession::Window> panel = openPanel();
        QVERIFY2(panel, "the panel did not open");

        // "Esvaziar" shows once the Trash is measured: pressed until the warning opens.
        const auto warningWindow = [&]() -> std::optional<XSession::Window> {
            for (const XSession::Window& w : x.windows(QStringLiteral("Halcyra"))) {
                if (w.id != main->id && w.id != panel->id && w.frame.width() >= 200)
                    return w;
            }
            return std::nullopt;
        };
        std::optional<XSession::Window> warning;
        for (int press = 0; press < 20 && !warning; ++press) {
            if (const auto shown = panelWindow(x, main->id))
                panel = shown;
            x.click(panel->frame.topLeft() + AppRun::panelEmptyButton(panel->frame.height()).center());
            (void)QTest::qWaitFor([&] { return (warning = warningWindow()).has_value(); }, 3000);
        }
        QVERIFY2(warning, qPrintable(run.log()));
        const QString message
            = LF("%@ serão apagados definitivamente. Não dá para desfazer.", Fmt::bytes(FS::size(files)));
        x.click(warning->frame.topLeft()
            + AppRun::warningButton(L("Esvaziar a Lixeira?"), message, L("Esvaziar"), warning->frame.size()).center());
        panel = openPanel();
        QVERIFY2(panel, "the panel did not open again");
        // Once the folder is measured, its files go; quit as soon as they do.
        QVERIFY2(QTest::qWaitFor([&] { return inodesInUse() < made - 100; }, 60000), qPrintable(run.log()));
        x.keys({ QStringLiteral("ctrl+q") });
        const QString ended = endedBadly(run, "the Trash empties");
        QVERIFY2(ended.isEmpty(), qPrintable(ended));
        // Deleted for good as far as it went; the rest stays in the Trash, as does its record.
        QVERIFY2(QFile::exists(folder) && inodesInUse() > 1000, "the emptying went on after quitting");
        QVERIFY(QFile::exists(record));
    }

    void cleanup()
    {
        if (m_trashMounted)
            ::umount2(
                QFile::encodeName(QDir::cleanPath(Platform::trashFilesFolder() + QStringLiteral("/.."))).constData(),
                MNT_DETACH);
        m_trashMounted = false;
        if (m_pingCovered)
            ::umount2("/usr/bin/ping", MNT_DETACH);
        m_pingCovered = false;
        if (m_programsLaid)
            ::umount2("/usr/bin", MNT_DETACH);
        m_programsLaid = false;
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
    bool m_programsLaid = false;
    bool m_trashMounted = false;
    QString m_echoHost;

    // The program's icon in the tray, once it shows.
    static std::optional<XSession::Window> trayIcon(const XSession& x)
    {
        for (const XSession::Window& w : x.windows(QStringLiteral("Halcyra"))) {
            if (w.frame.width() > 4 && w.frame.width() <= 64 && w.frame.height() <= 64)
                return w;
        }
        return std::nullopt;
    }
    // The open panel: the program's window of the panel's width.
    static std::optional<XSession::Window> panelWindow(const XSession& x, unsigned long main)
    {
        for (const XSession::Window& w : x.windows(QStringLiteral("Halcyra"))) {
            if (w.id != main && w.frame.width() >= 200 && w.frame.width() < 600)
                return w;
        }
        return std::nullopt;
    }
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
