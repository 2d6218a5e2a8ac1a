#include "tests/support/TestEnv.h"

#include "core/FS.h"
#include "core/L.h"
#include "core/Shell.h"
#include "platform/PathCodec.h"
#include "platform/Process.h"
#include "platform/UniqueFd.h"
#include "platform/linux/ProcFiles.h"
#include "platform/linux/ProcessText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <memory>
#include <optional>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool exists(const QString& path)
{
    struct stat st { };
    return ::lstat(Platform::encodePath(path).constData(), &st) == 0;
}

// Stands in for the real runner while it lives: records every request and answers with
// `answer`.
class Recorder {
public:
    explicit Recorder(std::function<Platform::ProcessResult(const Platform::ProcessRequest&)> answer)
    {
        m_previous = Platform::setProcessRunner([this, answer](const Platform::ProcessRequest& request) {
            requests.append(request);
            return answer(request);
        });
    }
    ~Recorder() { Platform::setProcessRunner(m_previous); }
    QList<Platform::ProcessRequest> requests;

private:
    Platform::ProcessRunner m_previous;
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What /proc says of the process `pid` now; nothing once it has gone.
std::optional<Platform::ProcessText::Stat> statOf(pid_t pid)
{
    return Platform::ProcessText::parseStat(Platform::ProcFiles::read(QStringLiteral("/proc/%1/stat").arg(pid)));
}

// The processes whose parent is `parent` now.
QList<pid_t> childrenOf(pid_t parent)
{
    QList<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        const auto stat = number ? statOf(pid) : std::nullopt;
        if (stat && stat->parent == parent)
            found.append(pid);
    }
    return found;
}

Platform::ProcessResult exited(int status, QByteArray out = {}, QByteArray err = {})
{
    Platform::ProcessResult result;
    result.started = true;
    result.exitStatus = status;
    result.out = std::move(out);
    result.err = std::move(err);
    return result;
}

// Names that must reach the shell as data, never as code.
QStringList hostileNames()
{
    return { QStringLiteral("it's"), QStringLiteral("a\"b"), QStringLiteral("$(touch pwned)"),
        QStringLiteral("`touch pwned`"), QStringLiteral("line\nbreak"), QStringLiteral("semi;touch pwned"),
        QStringLiteral("back\\slash"), QStringLiteral("'"), QStringLiteral("-rf"),
        Platform::decodePath(QByteArray("latin1-\xe9t\xe9")) };
}

} // namespace

class ShellTest : public QObject {
    Q_OBJECT

    QString scratch;

private slots:
    void init() { scratch = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/scratch")); }

    void quoting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("empty") << ""
                               << "''";
        QTest::newRow("plain") << "/Users/user/x"
                               << "'/Users/user/x'";
        QTest::newRow("apostrophes") << "it's Bob's"
                                     << "'it'\\''s Bob'\\''s'";
        QTest::newRow("only an apostrophe") << "'"
                                            << "''\\'''";
    }
    void quoting()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(Shell::q(text), quoted);
    }

    void quotedTextComesBackUnchanged()
    {
        for (const QString& name : hostileNames()) {
            const Shell::Result result = Shell::run(
                QStringLiteral("cd ") + Shell::q(scratch) + QStringLiteral(" && printf '%s' ") + Shell::q(name));
            QVERIFY(result.ok);
            // Output that is not UTF-8 reads as nothing.
            QCOMPARE(result.out, Platform::encodePath(name) == name.toUtf8() ? name : QString());
        }
        QVERIFY2(!exists(scratch + QStringLiteral("/pwned")), "a name was run as a command");
    }

    void namesReachTheShellAsTheirBytes()
    {
        for (const QString& name : hostileNames()) {
            const QString path = scratch + u'/' + name;
            QVERIFY(Shell::run(QStringLiteral("/usr/bin/touch -- ") + Shell::q(path)).ok);
            QVERIFY2(exists(path), qPrintable(name));
        }
        QVERIFY(!exists(scratch + QStringLiteral("/pwned")));
        QCOMPARE(FS::children(scratch, true).size(), hostileNames().size());
    }

    void statusAndMergedOutput()
    {
        const Shell::Result silent = Shell::run(QStringLiteral("exit 3"));
        QVERIFY(!silent.ok);
        QCOMPARE(silent.out, QString());

        const Shell::Result both = Shell::run(QStringLiteral("echo out; echo err >&2; echo out2"));
        QVERIFY(both.ok);
        QCOMPARE(both.out, QStringLiteral("out\nerr\nout2\n"));
    }

    void runsZshWithTheLineAsOneArgument()
    {
        Recorder recorder([](const Platform::ProcessRequest&) { return exited(0, "done"); });
        const QString name = Platform::decodePath(QByteArray("/tmp/\xff'x"));
        const Shell::Result result = Shell::run(QStringLiteral("ls ") + Shell::q(name));
        QVERIFY(result.ok);
        QCOMPARE(result.out, QStringLiteral("done"));
        QCOMPARE(recorder.requests.size(), 1);
        QCOMPARE(recorder.requests[0].program, QByteArray("/bin/zsh"));
        QCOMPARE(recorder.requests[0].arguments, (QList<QByteArray> { "-c", QByteArray("ls '/tmp/\xff'\\''x'") }));
        QVERIFY(recorder.requests[0].mergeErrors);
    }

    void aProgramThatCannotStart()
    {
        const Platform::ProcessResult result = Platform::spawnProcess({ "/nonexistent/tool", {}, false });
        QVERIFY(!result.started);
        QVERIFY(!result.startError.isEmpty());

        Recorder recorder([](const Platform::ProcessRequest&) {
            Platform::ProcessResult failed;
            failed.startError = QStringLiteral("No such file or directory");
            return failed;
        });
        QCOMPARE(Shell::run(QStringLiteral("true")).out, QStringLiteral("No such file or directory"));
        QVERIFY(!Shell::runAdmin(QStringLiteral("true")).ok);
    }

    void appleScriptLine_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << "/bin/rm -rf '/x'"
                               << "do shell script \"/bin/rm -rf '/x'\" with administrator privileges";
        QTest::newRow("quote and backslash") << "echo \"a\\b\""
                                             << "do shell script \"echo \\\"a\\\\b\\\"\" with administrator privileges";
        QTest::newRow("escaped quote stays escaped once")
            << "\\\""
            << "do shell script \"\\\\\\\"\" with administrator privileges";
    }
    void appleScriptLine()
    {
        QFETCH(QString, command);
        QFETCH(QString, line);
        QCOMPARE(Shell::appleScriptLine(command), line);
    }

    void adminRunsPkexecWithTheCommandAsOneArgument()
    {
        Recorder recorder([](const Platform::ProcessRequest&) { return exited(0, "fine\n", "noise"); });
        const QString command = QStringLiteral("echo \"a\\b\" '$(x)'");
        const Shell::Result result = Shell::runAdmin(command);
        QVERIFY(result.ok);
        QCOMPARE(result.out, QStringLiteral("fine\n"));
        QCOMPARE(recorder.requests.size(), 1);
        QCOMPARE(recorder.requests[0].program, QByteArray("/usr/bin/pkexec"));
        QCOMPARE(recorder.requests[0].arguments, (QList<QByteArray> { "/bin/sh", "-c", command.toUtf8() }));
        QVERIFY(!recorder.requests[0].mergeErrors);
    }

    void adminCommandReachesTheShellUnchanged()
    {
        // Granted: the recorder runs what pkexec would, as this user.
        Recorder recorder([](const Platform::ProcessRequest& request) {
            return Platform::spawnProcess({ request.arguments[0], request.arguments.mid(1), false });
        });
        const Shell::Result result = Shell::runAdmin(QStringLiteral("printf '%s' \"a\\\\b\\\"c\""));
        QVERIFY(result.ok);
        QCOMPARE(result.out, QStringLiteral("a\\b\"c"));
    }

    void adminFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<QString>("out");
        QTest::newRow("prompt dismissed")
            << 126 << QByteArray("Error executing command as another user: Not authorized\n") << L("Cancelado");
        QTest::newRow("no agent") << 127 << QByteArray("  Error: no authentication agent\n\n")
                                  << "Error: no authentication agent";
        QTest::newRow("command failed") << 1 << QByteArray("rm: cannot remove 'x'\n") << "rm: cannot remove 'x'";
    }
    void adminFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, err);
        QFETCH(QString, out);
        Recorder recorder([&](const Platform::ProcessRequest&) { return exited(status, {}, err); });
        const Shell::Result result = Shell::runAdmin(QStringLiteral("true"));
        QVERIFY(!result.ok);
        QCOMPARE(result.out, out);
    }

    void cancelledReadsInTheInterfaceLanguage() { QCOMPARE(L("Cancelado", Lang::en), QStringLiteral("Cancelled")); }

    // Each command leads a group of its own, which what it starts joins.
    void aCommandLeadsItsOwnGroup()
    {
        const Shell::Result groups
            = Shell::run(QStringLiteral("ps -o pgid= -p $$; sh -c 'ps -o pgid= -p $$'; echo $$"));
        QVERIFY(groups.ok);
        const QStringList lines = groups.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].trimmed(), lines[2].trimmed());
        QCOMPARE(lines[1].trimmed(), lines[2].trimmed());
        QVERIFY(lines[2].trimmed().toInt() != int(::getpgrp()));
    }

    // A command never waits on the terminal the app was started from. Had it a group of its own
    // in the app's session, it would run in that terminal's background, and a read from the
    // terminal (pkexec's own prompt, without a desktop agent) would stop it for good. Here the
    // app is a child that leads a pseudo-terminal's session, in its foreground, and runs a
    // terminal reader through the real runner: the reader ends (having read what was typed, or
    // failed), and never stops.
    void aCommandNeverWaitsOnTheTerminal()
    {
        int terminal = -1;
        int inside = -1;
        QCOMPARE(::openpty(&terminal, &inside, nullptr, nullptr, nullptr), 0);
        int report[2];
        QCOMPARE(::pipe2(report, O_CLOEXEC), 0);
        const pid_t app = ::fork();
        QVERIFY(app >= 0);
        if (app == 0) {
            ::close(terminal);
            ::close(report[0]);
            if (::setsid() < 0 || ::ioctl(inside, TIOCSCTTY, 0) != 0)
                ::_exit(3);
            const Platform::ProcessResult read = Platform::spawnProcess({ QByteArrayLiteral("/bin/sh"),
                { QByteArrayLiteral("-c"), QByteArrayLiteral("read line </dev/tty && echo \"read $line\"") } });
            (void)::write(report[1], read.out.constData(), size_t(read.out.size()));
            ::_exit(read.started ? 0 : 4);
        }
        ::close(inside);
        ::close(report[1]);
        const Platform::UniqueFd fromApp(report[0]);
        const Platform::UniqueFd typing(terminal);
        (void)::write(typing.get(), "typed\n", 6); // what a person would type, were it asked

        // The app's children, looked at until the app has ended.
        QSet<pid_t> children;
        bool stopped = false;
        int status = -1;
        QDeadlineTimer limit(20000);
        while (!stopped && ::waitpid(app, &status, WNOHANG) == 0 && !limit.hasExpired()) {
            for (const pid_t child : childrenOf(app)) {
                children.insert(child);
                const auto stat = statOf(child);
                stopped = stopped || (stat && stat->state == 'T');
            }
            QThread::msleep(5);
        }
        const auto cleanUp = qScopeGuard([&] {
            for (const pid_t child : std::as_const(children))
                ::kill(child, SIGKILL);
            if (::kill(app, SIGKILL) == 0)
                ::waitpid(app, nullptr, 0);
        });
        QVERIFY2(!stopped, "the command was stopped by the terminal");
        QVERIFY2(!limit.hasExpired(), "the command still waits");
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        char said[256] {};
        const ssize_t got = ::read(fromApp.get(), said, sizeof said - 1);
        QVERIFY2(got <= 0 || QByteArray(said).startsWith("read typed"), said);
    }

    // Stopping the commands lasts for the rest of the process, so this comes last. Every command
    // in flight ends at once with everything it started (a child left behind would keep its
    // output open, and the run waiting), also one that closed its output and runs on. A run
    // whose output is held by a process this one may not end (here one outside the group; in
    // use a part that runs as root behind the prompt) stops waiting all the same. Later
    // commands, the administrator's among them, do not start.
    void commandsEndWhenStopped()
    {
        const QString started = scratch + QStringLiteral("/started");
        const QString quiet = scratch + QStringLiteral("/quiet");
        const QString held = scratch + QStringLiteral("/held");
        const QStringList lines { QStringLiteral("sleep 600 & touch ") + Shell::q(started)
                + QStringLiteral("; sleep 600"),
            QStringLiteral("exec >/dev/null 2>&1; touch ") + Shell::q(quiet) + QStringLiteral("; sleep 600"),
            QStringLiteral("setsid sleep 600 & echo $! > ") + Shell::q(held) + QStringLiteral("; wait") };
        QList<Shell::Result> results(lines.size());
        std::vector<std::unique_ptr<QThread>> runs;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            runs.emplace_back(QThread::create([&results, &lines, i] { results[i] = Shell::run(lines[i]); }));
            runs.back()->start();
        }
        QTRY_VERIFY_WITH_TIMEOUT(exists(started) && exists(quiet) && !contents(held).trimmed().isEmpty(), 20000);
        const pid_t outside = contents(held).trimmed().toInt();
        const auto endOutside = qScopeGuard([outside] { ::kill(outside, SIGKILL); });
        for (const auto& run : runs)
            QVERIFY(!run->isFinished());
        Platform::stopCommands();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QVERIFY2(runs[size_t(i)]->wait(20000), qPrintable(lines[i]));
            QVERIFY(!results[i].ok);
        }

        const QString later = scratch + QStringLiteral("/later");
        const Shell::Result refused = Shell::run(QStringLiteral("touch ") + Shell::q(later));
        QVERIFY(!refused.ok);
        QCOMPARE(refused.out, QString::fromLocal8Bit(::strerror(ECANCELED)));
        QVERIFY(!exists(later));
        QCOMPARE(Shell::runAdmin(QStringLiteral("true")).out, QString::fromLocal8Bit(::strerror(ECANCELED)));
    }
};

HALCYRA_TEST_MAIN_CORE(ShellTest)
#include "tst_shell.moc"
