// Fan control from the app's side: the request file and its traps, the status, the installed
// state, and the administrator commands through a recording runner.
#include "tests/support/TestEnv.h"

#include "core/L.h"
#include "core/Shell.h"
#include "platform/Process.h"
#include "telemetry/FanCommands.h"
#include "telemetry/FanControl.h"
#include "telemetry/FanRequestFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSignalSpy>

#include <sys/stat.h>
#include <unistd.h>

using Mode = FanControl::Mode;
using OptionalText = std::optional<QString>;
using Platform::Host;

namespace {

// Prefixes an absolute system path with the test's system root, so every file the app treats as
// system-wide lands inside the sandbox that init() wipes.
QString sys(const QString& path)
{
    return TestEnv::systemRoot() + path;
}

QString requestPath()
{
    // The request file the app writes for the daemon; requestTraps plants links, FIFOs and folders
    // at this path and at its parent folder.
    return sys(QStringLiteral("/Users/Shared/Halcyra/fan-request.json"));
}

// Returns nullopt only when the file cannot be opened; content that is not a JSON object still
// comes back as an empty object, because QJsonDocument::fromJson yields a null document whose
// object() is empty.
std::optional<QJsonObject> request()
{
    QFile file(requestPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The request the test expects: the mode the daemon sees ("manual" or "auto"), the fraction of
// full speed, and the beat, which is the fixture's clock at the time of the write.
QJsonObject expected(const char* mode, double percent, double beat)
{
    return { { QStringLiteral("mode"), QLatin1String(mode) }, { QStringLiteral("percent"), percent },
        { QStringLiteral("beat"), beat } };
}

// lstat reads a symlink's own mode rather than its target's, and the 07777 mask keeps the
// permission bits plus setuid, setgid and sticky. A missing path gives -1, which never equals a
// real mode.
int modeOf(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Each test declares the fixture before its FanControl, so the fixture outlives the controller
// whose callbacks point into it.
struct Fixture {
    // The controller reads this clock through options(), so raising it later in a test, as in
    // "f.now += 8", moves the beat of the next write by that much.
    double now = 1'800'000'000.25;
    // Left as nullopt, the app has no bundled program; installWithoutProgramInApp relies on this
    // to get its error without running any command.
    std::optional<QString> bundled;
    // Defaults to the running platform; data-driven rows overwrite it with the Host cast back from
    // an int column.
    Host host = Platform::currentHost();
    FanControl::Options options()
    {
        // The lambdas capture this rather than copies, so later changes to now and bundled are
        // seen. The false leaves sleep and quit watching off; only quitReturnsToAuto sets
        // watchSleepAndQuit to true.
        return { [this] { return now; }, [this] { return bundled; }, false, host };
    }
};

// Records the administrator requests and answers each with a chosen result.
struct Recorder {
    // The runner may run on another thread, since the tests wait for it with QTRY_*; the lambda
    // and command() both lock before touching requests.
    QMutex lock;
    QList<Platform::ProcessRequest> requests;
    // Defaults to a successful answer with exit status 0. failures() overwrites it before install;
    // there the third field is the exit status and the fifth is the error output.
    Platform::ProcessResult answer { true, {}, 0, {}, {} };
    Recorder()
    {
        // Replaces the process runner, so no real privileged command runs. The destructor passes
        // an empty function, which puts the runner back once the test's Recorder goes out of
        // scope.
        Platform::setProcessRunner([this](const Platform::ProcessRequest& r) {
            const QMutexLocker locker(&lock);
            requests.append(r);
            return answer;
        });
    }
    ~Recorder() { Platform::setProcessRunner({}); }
    QByteArray command()
    {
        const QMutexLocker locker(&lock);
        // The third argument of the last request holds the shell line. value(2) returns an empty
        // array when there are fewer arguments, and so does an empty list, so QTRY_COMPARE keeps
        // polling until a command arrives.
        return requests.isEmpty() ? QByteArray() : requests.last().arguments.value(2);
    }
};

// The daemon as an installation leaves it on `host`.
void installFiles(const QByteArray& program, Host host = Platform::currentHost())
{
    // Writes the job text and the program at the sandboxed paths that the installation for `host`
    // names: a systemd unit on Linux and a launchd plist otherwise. That is exactly what
    // FanControl checks to decide that it is installed.
    const FanCommands::Installation installed = FanCommands::installation(host);
    const QString job = host == Host::Linux ? FanCommands::unitFile() : FanCommands::jobFile();
    TestEnv::writeFile(sys(installed.job), job.toUtf8());
    TestEnv::writeFile(sys(installed.program), program);
}

// Adds one row per host, named for example "same bytes, Linux". The host goes in first as an int,
// matching the first column, and then `columns` appends the rest of the row.
void addHostRows(const char* name, const std::function<void(QTestData&)>& columns)
{
    for (const Host host : { Host::MacOS, Host::Linux }) {
        QTestData& row = QTest::newRow(qPrintable(
            QString::fromLatin1(name) + (host == Host::Linux ? QStringLiteral(", Linux") : QStringLiteral(", macOS"))));
        row << int(host);
        columns(row);
    }
}

// Places the daemon's status file at its sandboxed system path; FanControl reads it when it is
// constructed, so tests write it first.
void writeStatus(const QByteArray& json)
{
    TestEnv::writeFile(sys(FanControl::statusPath), json);
}

} // namespace

class FanControlTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function. It recreates the sandbox so files from one test cannot
    // change another test's result.
    void init()
    {
        TestEnv::freshFolder(TestEnv::systemRoot());
        // The shared folder gets mode 01777, world-writable with the sticky bit, so requestTraps
        // can create the app's folder there as another user.
        QDir().mkpath(sys(QStringLiteral("/Users/Shared")));
        ::chmod(QFile::encodeName(sys(QStringLiteral("/Users/Shared"))).constData(), 01777);
    }

    // The raw names follow the order of allModes, and modeFromRaw is case-sensitive: "Max" is
    // rejected. A new controller starts in automatic with a custom value of 0.5, and choosing
    // custom makes percent() report that value.
    void modes()
    {
        QStringList raw;
        for (const Mode mode : FanControl::allModes)
            raw.append(FanControl::rawValue(mode));
        QCOMPARE(raw, QStringList({ "auto", "light", "strong", "max", "custom" }));
        QCOMPARE(FanControl::modeFromRaw(QStringLiteral("max")), std::optional<Mode>(Mode::max));
        QVERIFY(!FanControl::modeFromRaw(QStringLiteral("Max")));
        QCOMPARE(FanControl::title(Mode::strong), L("Forte"));
        Fixture f;
        FanControl fans(f.options());
        QCOMPARE(fans.mode(), Mode::automatic);
        QCOMPARE(fans.custom(), 0.5);
        fans.setMode(Mode::custom);
        QCOMPARE(fans.percent(), 0.5);
        QVERIFY(!request()); // choosing sends nothing by itself
    }

    // Strong goes to the daemon as "manual" at 0.7. The app's folder under the shared folder is
    // created with mode 0700.
    void requestAndHeartbeat()
    {
        Fixture f;
        FanControl fans(f.options());
        fans.setMode(Mode::strong);
        fans.apply();
        QCOMPARE(request(), std::optional(expected("manual", 0.7, f.now)));
        QVERIFY(fans.heartbeatRunning());
        QCOMPARE(modeOf(sys(QStringLiteral("/Users/Shared/Halcyra"))), 0700);

        // A slider dragged without release reaches the daemon at the next beat.
        fans.setMode(Mode::custom);
        // setCustom without apply writes nothing at once; only the periodic heartbeat can bring
        // both the new percent and the new beat into the file.
        fans.setCustom(0.8);
        // The clock moves 8 seconds, so a match proves that the heartbeat rewrote the file, not
        // the earlier apply. The 10-second timeout bounds the wait for the next beat.
        f.now += 8;
        QTRY_COMPARE_WITH_TIMEOUT(request(), std::optional(expected("manual", 0.8, f.now)), 10'000);

        // Applying automatic writes "auto" with percent 0 and stops the heartbeat, so nothing
        // keeps rewriting the request.
        fans.setMode(Mode::automatic);
        fans.apply();
        QCOMPARE(request(), std::optional(expected("auto", 0, f.now)));
        QVERIFY(!fans.heartbeatRunning());
    }

    void backToAuto()
    {
        Fixture f;
        FanControl fans(f.options());
        // Nothing is written when the mode is already automatic, so request() stays nullopt.
        fans.backToAuto(); // already automatic: nothing written
        QVERIFY(!request());
        fans.setMode(Mode::max);
        fans.apply();
        QCOMPARE(request(), std::optional(expected("manual", 1, f.now)));
        // Advancing the clock by 3 lets the check below tell the auto write from the earlier
        // manual write by its beat.
        f.now += 3;
        fans.backToAuto();
        QCOMPARE(fans.mode(), Mode::automatic);
        QCOMPARE(request(), std::optional(expected("auto", 0, f.now)));
        QVERIFY(!fans.heartbeatRunning());
    }

    // "written" says whether a fresh regular request file must end up in place. Traps on the
    // folder itself block the write; traps on the file are replaced.
    void requestTraps_data()
    {
        QTest::addColumn<QString>("trap");
        QTest::addColumn<bool>("written");
        QTest::newRow("folder is a link to another folder") << "folder link" << false;
        QTest::newRow("folder is a FIFO") << "folder fifo" << false;
        QTest::newRow("folder of another user") << "foreign folder" << false;
        QTest::newRow("folder was open to everyone") << "open folder" << true;
        QTest::newRow("file is a FIFO") << "file fifo" << true;
        QTest::newRow("file is a link") << "file link" << true;
        QTest::newRow("file is a folder") << "file folder" << false;
    }
    // The victim holds 8 bytes outside the system root. If anything is written through a planted
    // link, its size changes.
    void requestTraps()
    {
        QFETCH(QString, trap);
        QFETCH(bool, written);
        const QString dir = sys(QStringLiteral("/Users/Shared/Halcyra"));
        const QString elsewhere = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/elsewhere"));
        const QString victim = TestEnv::writeFile(elsewhere + QStringLiteral("/fan-request.json"), "precious");
        const QByteArray d = QFile::encodeName(dir), r = QFile::encodeName(requestPath());
        if (trap == QLatin1String("folder link")) {
            // The app's folder becomes a symlink to `elsewhere`, so a write that followed it would
            // overwrite the victim.
            QVERIFY(QFile::link(elsewhere, dir));
        } else if (trap == QLatin1String("folder fifo")) {
            QCOMPARE(::mkfifo(d.constData(), 0666), 0);
        } else if (trap == QLatin1String("foreign folder")) {
            // The folder is made by another user and then opened to everyone, so only its owner
            // marks it as foreign.
            QVERIFY(TestEnv::asUnprivileged([&] { return ::mkdir(d.constData(), 0777) == 0 ? "ok" : "no"; }));
            ::chmod(d.constData(), 0777);
        } else {
            // For the remaining traps the folder is the test's own but world-writable; "open
            // folder" stops here with no file planted.
            QCOMPARE(::mkdir(d.constData(), 0777), 0);
            ::chmod(d.constData(), 0777);
            if (trap == QLatin1String("file fifo"))
                QCOMPARE(::mkfifo(r.constData(), 0666), 0);
            else if (trap == QLatin1String("file link"))
                QVERIFY(QFile::link(victim, requestPath()));
            else if (trap == QLatin1String("file folder"))
                QCOMPARE(::mkdir(r.constData(), 0700), 0);
        }
        // Captured so the folder traps can prove that apply left the mode of a folder it does not
        // own unchanged.
        const int before = modeOf(dir);
        Fixture f;
        FanControl fans(f.options());
        fans.setMode(Mode::light);
        // With a FIFO planted, a plain open for writing would wait for a reader; this line
        // returning is part of what the test checks.
        fans.apply(); // never blocks, whatever is planted

        // Still 8 bytes: no write went through a link into the victim.
        QCOMPARE(QFileInfo(victim).size(), qint64(8));
        const QFileInfo file(requestPath());
        // Light is sent as manual at 0.35. A symlink or FIFO left at the path fails the
        // isFile/isSymLink part even if its content matched.
        QCOMPARE(file.isFile() && !file.isSymLink() && request() == expected("manual", 0.35, f.now), written);
        // "folder link" and "folder fifo" match the prefix; "foreign folder" is listed separately.
        // "open folder" falls to the else branch, so the app narrows its own 0777 folder to 0700.
        if (trap.startsWith(QLatin1String("folder")) || trap == QLatin1String("foreign folder"))
            QCOMPARE(modeOf(dir), before); // not ours: not even its permissions change
        else
            QCOMPARE(modeOf(dir), 0700);
        // After apply, no hidden file whose name starts with ".fan-request" remains in the folder.
        QCOMPARE(QDir(dir).entryList(QStringList { QStringLiteral(".fan-request*") }, QDir::Hidden | QDir::Files),
            QStringList());
    }

    // The rows place the freshness limit at 20 seconds: 19.9 s old is still manual and 20.0 s is
    // offline. A missing or non-numeric time counts as offline, and a missing state or unreadable
    // JSON gives nullopt with the default text.
    void status_data()
    {
        QTest::addColumn<QByteArray>("status"); // "AGE" stands for the time that many seconds ago
        QTest::addColumn<double>("age");
        QTest::addColumn<OptionalText>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("fresh manual") << QByteArray(R"({"state":"manual","detail":"","time":AGE})") << 19.9
                                      << OptionalText("manual") << L("Velocidade definida pelo Halcyra");
        QTest::newRow("20 s old") << QByteArray(R"({"state":"manual","detail":"","time":AGE})") << 20.0
                                  << OptionalText("offline") << L("Componente parado");
        QTest::newRow("no time") << QByteArray(R"({"state":"manual"})") << 0.0 << OptionalText("offline")
                                 << L("Componente parado");
        QTest::newRow("time is text") << QByteArray(R"({"state":"auto","time":"AGE"})") << 1.0
                                      << OptionalText("offline") << L("Componente parado");
        QTest::newRow("no state") << QByteArray(R"({"detail":"","time":AGE})") << 1.0 << OptionalText()
                                  << L("Controlado pelo macOS");
        QTest::newRow("thermal") << QByteArray(R"({"state":"thermal","detail":"93","time":AGE})") << 1.0
                                 << OptionalText("thermal") << L("Proteção térmica: ventoinhas no máximo");
        QTest::newRow("error") << QByteArray(R"({"state":"error","detail":"write failed","time":AGE})") << 1.0
                               << OptionalText("error") << L("O Mac recusou a mudança de velocidade");
        // An unknown state is still reported as it is, but the text falls back to the default.
        QTest::newRow("unknown state") << QByteArray(R"({"state":"napping","time":AGE})") << 1.0
                                       << OptionalText("napping") << L("Controlado pelo macOS");
        QTest::newRow("not an object") << QByteArray(R"(["manual"])") << 1.0 << OptionalText()
                                       << L("Controlado pelo macOS");
        QTest::newRow("not JSON") << QByteArray("manual") << 1.0 << OptionalText() << L("Controlado pelo macOS");
    }
    void status()
    {
        QFETCH(QByteArray, status);
        QFETCH(double, age);
        QFETCH(OptionalText, state);
        QFETCH(QString, text);
        Fixture f;
        // Files are installed first, because installedState shows that the status of an
        // uninstalled daemon is ignored.
        installFiles("program");
        // With now at 1800000000.25 and age 19.9, AGE becomes "1799999980.350". In the "time is
        // text" row the replacement stays inside quotes, so time is a string.
        status.replace("AGE", QByteArray::number(f.now - age, 'f', 3));
        writeStatus(status);
        FanControl fans(f.options());
        QCOMPARE(fans.helperState(), state);
        QCOMPARE(fans.stateText(), text);
    }

    // Both hosts: the launchd job and program on a Mac, the systemd unit and program on Linux.
    void installedState_data()
    {
        // The host is an int because the row helper appends it that way; the tests cast it back to
        // Host.
        QTest::addColumn<int>("host");
        QTest::addColumn<bool>("jobFile");
        QTest::addColumn<QByteArray>("installed"); // empty: no program
        QTest::addColumn<QByteArray>("shipped"); // empty: none in the app
        QTest::addColumn<bool>("isInstalled");
        QTest::addColumn<bool>("isOutdated");
        addHostRows("job file without program",
            [](QTestData& row) { row << true << QByteArray() << QByteArray("abc") << false << false; });
        addHostRows("program without job file",
            [](QTestData& row) { row << false << QByteArray("abc") << QByteArray("abc") << false << false; });
        addHostRows("same bytes",
            [](QTestData& row) { row << true << QByteArray("abc") << QByteArray("abc") << true << false; });
        addHostRows("one byte differs",
            [](QTestData& row) { row << true << QByteArray("abc") << QByteArray("abd") << true << true; });
        addHostRows("none in the app",
            [](QTestData& row) { row << true << QByteArray("abc") << QByteArray() << true << false; });
    }
    // Installed needs both the job file and the program. Outdated needs installed files plus a
    // bundled program whose bytes differ: "abc" against "abd" is outdated, and no bundled program
    // is never outdated.
    void installedState()
    {
        QFETCH(int, host);
        QFETCH(bool, jobFile);
        QFETCH(QByteArray, installed);
        QFETCH(QByteArray, shipped);
        QFETCH(bool, isInstalled);
        QFETCH(bool, isOutdated);
        Fixture f;
        f.host = Host(host);
        const FanCommands::Installation paths = FanCommands::installation(f.host);
        if (jobFile)
            TestEnv::writeFile(sys(paths.job), "job");
        if (!installed.isEmpty())
            TestEnv::writeFile(sys(paths.program), installed);
        if (!shipped.isEmpty())
            f.bundled = TestEnv::writeFile(TestEnv::root() + QStringLiteral("/app/halcyra-fanhelper"), shipped);
        // The time is 0.25 s before the fixture's clock, well inside the 20-second limit, so any
        // nullopt from helperState below comes from the installation check, not from age.
        writeStatus(R"({"state":"manual","detail":"","time":1800000000})");
        FanControl fans(f.options());
        QCOMPARE(fans.installed(), isInstalled);
        QCOMPARE(fans.outdated(), isOutdated);
        if (!isInstalled)
            QVERIFY(!fans.helperState()); // a status of an uninstalled daemon means nothing
    }

    void jobFileText()
    {
        // The launchd job must match this text byte for byte; installFiles and install() compare
        // against the same function.
        QCOMPARE(FanCommands::jobFile(),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                           "<plist version=\"1.0\"><dict>\n"
                           "<key>Label</key><string>com.norvell.Halcyra.fanhelper</string>\n"
                           "<key>ProgramArguments</key><array><string>"
                           "/Library/PrivilegedHelperTools/com.norvell.Halcyra.fanhelper</string></array>\n"
                           "<key>RunAtLoad</key><true/>\n"
                           "<key>KeepAlive</key><true/>\n"
                           "<key>StandardOutPath</key><string>/Library/Logs/Halcyra-fanhelper.log</string>\n"
                           "<key>StandardErrorPath</key><string>/Library/Logs/Halcyra-fanhelper.log</string>\n"
                           "</dict></plist>"));
    }

    void commandTexts()
    {
        // The apostrophe in the source path is quoted as '\'' inside single quotes. The leading
        // bootout is silenced and ends in ';' so a job that is not loaded does not stop the
        // install; every later step is joined with && and stops at the first failure.
        QCOMPARE(FanCommands::installLine(QStringLiteral("/Applications/Ana's Apps/Halcyra.app/Contents/MacOS/"
                                                         "halcyra-fanhelper"),
                     QStringLiteral("/private/var/folders/T/com.norvell.Halcyra.fanhelper.plist"),
                     FanCommands::helperPath, FanCommands::plistPath),
            QStringLiteral(
                "/bin/launchctl bootout system/com.norvell.Halcyra.fanhelper 2>/dev/null; "
                "/bin/mkdir -p /Library/PrivilegedHelperTools && "
                "/bin/cp -f '/Applications/Ana'\\''s Apps/Halcyra.app/Contents/MacOS/halcyra-fanhelper' "
                "'/Library/PrivilegedHelperTools/com.norvell.Halcyra.fanhelper' && "
                "/usr/sbin/chown root:wheel '/Library/PrivilegedHelperTools/com.norvell.Halcyra.fanhelper' "
                "&& /bin/chmod 755 '/Library/PrivilegedHelperTools/com.norvell.Halcyra.fanhelper' && "
                "/bin/cp -f '/private/var/folders/T/com.norvell.Halcyra.fanhelper.plist' "
                "'/Library/LaunchDaemons/com.norvell.Halcyra.fanhelper.plist' && "
                "/usr/sbin/chown root:wheel '/Library/LaunchDaemons/com.norvell.Halcyra.fanhelper.plist' "
                "&& /bin/chmod 644 '/Library/LaunchDaemons/com.norvell.Halcyra.fanhelper.plist' && "
                "/bin/launchctl bootstrap system '/Library/LaunchDaemons/com.norvell.Halcyra.fanhelper.plist'"));
        // The arguments go in the order plist, program, status file, and rm -f lists them in that
        // same order.
        QCOMPARE(FanCommands::uninstallLine(FanCommands::plistPath, FanCommands::helperPath, FanControl::statusPath),
            QStringLiteral("/bin/launchctl bootout system/com.norvell.Halcyra.fanhelper 2>/dev/null; /bin/rm -f "
                           "'/Library/LaunchDaemons/com.norvell.Halcyra.fanhelper.plist' "
                           "'/Library/PrivilegedHelperTools/com.norvell.Halcyra.fanhelper' "
                           "'/Library/Application Support/Halcyra/fan-status.json'"));
    }

    void unitFileText()
    {
        // installFiles writes this unit text on Linux, so any change here also changes the files
        // the installed-state tests look at.
        QCOMPARE(FanCommands::unitFile(),
            QStringLiteral("[Unit]\n"
                           "Description=Halcyra fan helper\n"
                           "\n"
                           "[Service]\n"
                           "Type=simple\n"
                           "ExecStart=/usr/local/libexec/halcyra/halcyra-fanhelper\n"
                           "Restart=on-failure\n"
                           "ProtectSystem=strict\n"
                           "ReadWritePaths=\"/Library/Application Support/Halcyra\"\n"
                           "ReadWritePaths=-/sys/devices/platform/applesmc.768\n"
                           "NoNewPrivileges=yes\n"
                           "PrivateTmp=yes\n"
                           "\n"
                           "[Install]\n"
                           "WantedBy=multi-user.target\n"));
    }

    void linuxCommandTexts()
    {
        // Here the shared folder is created as 1777 and the status folder as 755 before the unit
        // is copied. daemon-reload runs before enable --now, so systemd reads the new unit before
        // starting it.
        QCOMPARE(FanCommands::linuxInstallLine(QStringLiteral("/opt/Ana's Apps/halcyra-fanhelper"),
                     QStringLiteral("/run/user/1000/halcyra-fanhelper.service"), FanCommands::linuxHelperPath,
                     FanCommands::unitPath, FanCommands::statusFolder, FanCommands::sharedFolder),
            QStringLiteral("/bin/systemctl stop halcyra-fanhelper.service 2>/dev/null; "
                           "/bin/mkdir -p -m 755 '/usr/local/libexec/halcyra' && "
                           "/bin/cp -f '/opt/Ana'\\''s Apps/halcyra-fanhelper' "
                           "'/usr/local/libexec/halcyra/halcyra-fanhelper' && "
                           "/bin/chown root:root '/usr/local/libexec/halcyra/halcyra-fanhelper' && "
                           "/bin/chmod 755 '/usr/local/libexec/halcyra/halcyra-fanhelper' && "
                           "/bin/mkdir -p -m 1777 '/Users/Shared' && "
                           "/bin/mkdir -p -m 755 '/Library/Application Support/Halcyra' && "
                           "/bin/cp -f '/run/user/1000/halcyra-fanhelper.service' "
                           "'/etc/systemd/system/halcyra-fanhelper.service' && "
                           "/bin/chown root:root '/etc/systemd/system/halcyra-fanhelper.service' && "
                           "/bin/chmod 644 '/etc/systemd/system/halcyra-fanhelper.service' && "
                           "/bin/systemctl daemon-reload && /bin/systemctl enable --now halcyra-fanhelper.service"));
        // Unlike the macOS line, daemon-reload follows the removal with &&, so it runs only if rm
        // succeeds.
        QCOMPARE(FanCommands::linuxUninstallLine(
                     FanCommands::unitPath, FanCommands::linuxHelperPath, FanControl::statusPath),
            QStringLiteral("/bin/systemctl disable --now halcyra-fanhelper.service 2>/dev/null; /bin/rm -f "
                           "'/etc/systemd/system/halcyra-fanhelper.service' "
                           "'/usr/local/libexec/halcyra/halcyra-fanhelper' "
                           "'/Library/Application Support/Halcyra/fan-status.json' && /bin/systemctl daemon-reload"));
    }

    // The job file goes through the user's own temporary folder; the command names the
    // system's paths (here under the test's system root).
    void install_data()
    {
        // The job name is the file name under the user's runtime folder that the app writes before
        // it asks for administrator rights.
        QTest::addColumn<int>("host");
        QTest::addColumn<QString>("jobName");
        QTest::newRow("macOS") << int(Host::MacOS) << "com.norvell.Halcyra.fanhelper.plist";
        QTest::newRow("Linux") << int(Host::Linux) << "halcyra-fanhelper.service";
    }
    // working() turns true as soon as install() is called, while the command runs through the
    // recorder asynchronously.
    void install()
    {
        QFETCH(int, host);
        QFETCH(QString, jobName);
        Recorder admin;
        Fixture f;
        f.host = Host(host);
        // The apostrophe in the app folder's name checks that the bundled path is quoted in the
        // command.
        f.bundled = TestEnv::writeFile(TestEnv::root() + QStringLiteral("/app's/halcyra-fanhelper"), "new");
        FanControl fans(f.options());
        QSignalSpy working(&fans, &FanControl::workingChanged);
        fans.install();
        QVERIFY(fans.working());
        const QString job = TestEnv::root() + QStringLiteral("/runtime/") + jobName;
        QFile written(job);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const bool onLinux = f.host == Host::Linux;
        QCOMPARE(QString::fromUtf8(written.readAll()), onLinux ? FanCommands::unitFile() : FanCommands::jobFile());
        const QString expected = onLinux
            ? FanCommands::linuxInstallLine(*f.bundled, job, sys(FanCommands::linuxHelperPath),
                sys(FanCommands::unitPath), sys(FanCommands::statusFolder), sys(FanCommands::sharedFolder))
            : FanCommands::installLine(*f.bundled, job, sys(FanCommands::helperPath), sys(FanCommands::plistPath));
        // QTRY is needed because the runner is called off the test's own flow; the expected line
        // is built from the same functions with sandboxed system paths.
        QTRY_COMPARE(admin.command(), expected.toUtf8());
        // The test expects the command to go through pkexec for both host rows.
        QCOMPARE(admin.requests.last().program, QByteArray("/usr/bin/pkexec"));
        // The command "succeeded" and put the files in place: seen only after the pause.
        installFiles("new", f.host);
        QTRY_VERIFY(!fans.working());
        QVERIFY(fans.installed());
        QVERIFY(!fans.outdated());
        QVERIFY(!fans.error());
        // Two emissions: working went on at install() and off once the command finished.
        QCOMPARE(working.count(), 2);
    }

    // No bundled program: install() fails at once with an error, leaves working false and runs no
    // command.
    void installWithoutProgramInApp()
    {
        Recorder admin;
        Fixture f;
        FanControl fans(f.options());
        fans.install();
        QCOMPARE(fans.error(), OptionalText(L("Componente não encontrado dentro do app. Reinstale o Halcyra.")));
        QVERIFY(!fans.working());
        QVERIFY(admin.requests.isEmpty());
    }

    void jobFileNotWritten()
    {
        Recorder admin;
        Fixture f;
        f.bundled = TestEnv::writeFile(TestEnv::root() + QStringLiteral("/app/halcyra-fanhelper"), "new");
        // A folder where the job file goes: it cannot be replaced.
        const QString job = TestEnv::root() + QStringLiteral("/runtime/") + FanCommands::installation(f.host).jobName;
        TestEnv::removeTree(job);
        TestEnv::freshFolder(job + QStringLiteral("/inside"));
        FanControl fans(f.options());
        fans.install();
        QVERIFY(fans.error() && !fans.error()->isEmpty());
        QVERIFY(!fans.working());
        QVERIFY(admin.requests.isEmpty());
        // Removed afterwards so later tests can write their job file at this path.
        TestEnv::removeTree(job);
    }

    // Exit 126 maps to the cancel text and ignores any output. Exit 127 reports the error output
    // without its trailing newline. Exit 1 with no output gives the generic message naming the
    // program.
    void failures_data()
    {
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QByteArray>("errorOutput");
        QTest::addColumn<QString>("error");
        QTest::newRow("dismissed prompt") << 126 << QByteArray() << L("Cancelado");
        QTest::newRow("a tool is missing")
            << 127 << QByteArray("/bin/sh: 1: /bin/launchctl: not found\n") << "/bin/sh: 1: /bin/launchctl: not found";
        QTest::newRow("failed without a word")
            << 1 << QByteArray() << LF("Não foi possível alterar: %@", QStringLiteral("halcyra-fanhelper"));
    }
    void failures()
    {
        QFETCH(int, exitStatus);
        QFETCH(QByteArray, errorOutput);
        QFETCH(QString, error);
        Recorder admin;
        // Only the exit status and the error output vary; the first field stays true as in the
        // default answer.
        admin.answer = { true, {}, exitStatus, {}, errorOutput };
        Fixture f;
        f.bundled = TestEnv::writeFile(TestEnv::root() + QStringLiteral("/app/halcyra-fanhelper"), "new");
        // "old" installed against "new" bundled makes the daemon outdated before install is tried.
        installFiles("old");
        FanControl fans(f.options());
        QVERIFY(fans.outdated());
        fans.install();
        QTRY_VERIFY(!fans.working());
        QCOMPARE(fans.error(), OptionalText(error));
        // The failed command changed no files, so the earlier installed state stands.
        QVERIFY(fans.installed()); // as it was
        // Any later apply clears the last install error.
        fans.apply();
        QVERIFY(!fans.error()); // applying clears it
    }

    void uninstall_data()
    {
        QTest::addColumn<int>("host");
        QTest::newRow("macOS") << int(Host::MacOS);
        QTest::newRow("Linux") << int(Host::Linux);
    }
    // uninstall() first returns the fans to automatic and stops the heartbeat, writing the auto
    // request at once, and only then sends the removal command.
    void uninstall()
    {
        QFETCH(int, host);
        Recorder admin;
        Fixture f;
        f.host = Host(host);
        installFiles("program", f.host);
        FanControl fans(f.options());
        fans.setMode(Mode::max);
        fans.apply();
        fans.uninstall();
        QCOMPARE(fans.mode(), Mode::automatic);
        QCOMPARE(request(), std::optional(expected("auto", 0, f.now)));
        QVERIFY(!fans.heartbeatRunning());
        const QString status = sys(FanControl::statusPath);
        // The status file is among the removed paths, so a stale status cannot be read after
        // removal.
        QTRY_COMPARE(admin.command(),
            (f.host == Host::Linux
                    ? FanCommands::linuxUninstallLine(
                        sys(FanCommands::unitPath), sys(FanCommands::linuxHelperPath), status)
                    : FanCommands::uninstallLine(sys(FanCommands::plistPath), sys(FanCommands::helperPath), status))
                .toUtf8());
        QTRY_VERIFY(!fans.working());
    }

    // Last: runs the application's loop to its end once.
    void quitReturnsToAuto()
    {
        // A system bus that is not there: no sleep watching, no error, no wait.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + QFile::encodeName(TestEnv::root()) + "/no-bus");
        // This test must run last because QCoreApplication::exec() runs the event loop to its end,
        // and the loop does not run again after that.
        Fixture f;
        FanControl::Options options = f.options();
        // Turning this on makes quitting the application return the fans to automatic.
        options.watchSleepAndQuit = true;
        FanControl fans(options);
        fans.setMode(Mode::strong);
        fans.apply();
        // The clock moves 1 second, so the auto request's beat proves it was written at quit, not
        // by the earlier apply.
        f.now += 1;
        // A zero-delay timer queues quit, so exec() returns after the events already pending are
        // handled.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        QCOMPARE(fans.mode(), Mode::automatic);
        QCOMPARE(request(), std::optional(expected("auto", 0, f.now)));
    }
};

HALCYRA_TEST_MAIN_CORE(FanControlTest)
#include "tst_fancontrol.moc"
