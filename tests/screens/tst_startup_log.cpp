/*
 * Tests the start-up runtime log and the crash handler by running a helper program in named modes
 * with a tailored environment. runChild spawns the helper with posix_spawn and sends its output
 * and error streams to files under the test root. It polls for up to ten seconds and kills the
 * helper if it is still running. readLog and launches read back the runtime.log the helper writes
 * under XDG_STATE_HOME and parse its launch lines as UTC times. The launch and crash line texts
 * are also checked directly against RuntimeLog and CrashHandler, and initTestCase turns off core
 * files before any crash test runs.
 */
#include "tests/support/TestEnv.h"

#include "screens/CrashHandler.h"
#include "screens/RuntimeLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

// Result of one helper run; when the time limit is hit, code stays -1 because only the finished
// branches set it.
struct Outcome {
    bool finished = false; // false: still running after the time limit (killed)
    bool signalled = false;
    int code = -1; // exit status, or the signal's number
    QByteArray out;
    QByteArray err;
};

// Runs the child in `mode` with the test's environment changed by `env` (an empty value
// removes the variable); its output and error streams go to files that are read back.
Outcome runChild(const QString& mode, const QHash<QString, QString>& env = {})
{
    // Starts from this process's environment, so only the keys named in env differ for the helper.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = env.cbegin(); it != env.cend(); ++it) {
        if (it.value().isEmpty())
            environment.remove(it.key());
        else
            environment.insert(it.key(), it.value());
    }
    // envp holds raw pointers into these byte arrays, so they must stay alive until posix_spawn
    // has returned.
    QList<QByteArray> strings;
    for (const QString& entry : environment.toStringList())
        strings << entry.toLocal8Bit();
    std::vector<char*> envp;
    for (QByteArray& s : strings)
        envp.push_back(s.data());
    // posix_spawn expects the environment array to end with a null pointer.
    envp.push_back(nullptr);

    const QString outPath = TestEnv::root() + QStringLiteral("/child.out");
    const QString errPath = TestEnv::root() + QStringLiteral("/child.err");
    const QByteArray outName = QFile::encodeName(outPath), errName = QFile::encodeName(errPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC empties the files on each run, so a read never sees output left by an earlier
    // helper.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The program path comes from the STARTUP_CHILD definition; argv[0] is that path and argv[1]
    // the mode, in Latin-1.
    QByteArray program(STARTUP_CHILD), argument = mode.toLatin1();
    char* argv[] = { program.data(), argument.data(), nullptr };
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, envp.data());
    // The file actions are released whether or not the spawn succeeded.
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    // On a failed spawn the default Outcome comes back, not finished with code -1 and empty
    // streams, so every caller's checks fail.
    if (spawned != 0)
        return outcome;

    int status = 0;
    // Polls every 10 ms for about 10 s, roughly 1000 tries; WNOHANG keeps waitpid from blocking,
    // so a hanging helper is noticed.
    for (int waited = 0; waited < 10000; waited += 10) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            outcome.finished = true;
            break;
        }
        QThread::msleep(10);
    }
    if (!outcome.finished) {
        // Kills and then reaps the helper so no zombie is left; its status is not used.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else if (WIFSIGNALED(status)) {
        outcome.signalled = true;
        outcome.code = WTERMSIG(status);
    } else {
        outcome.code = WEXITSTATUS(status);
    }
    // The files are read only after the helper has ended, so all its writes are in them; a file
    // that cannot be opened leaves its field empty.
    QFile out(outPath), err(errPath);
    if (out.open(QIODevice::ReadOnly))
        outcome.out = out.readAll();
    if (err.open(QIODevice::ReadOnly))
        outcome.err = err.readAll();
    return outcome;
}

QByteArray readLog(const QString& folder)
{
    QFile file(folder + QStringLiteral("/runtime.log"));
    // A missing log reads as an empty array, so launches() then finds no entries.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Matches one entry: a newline, "== launch ", a UTC time captured as group 1, " +0000" and a
// newline; twoStartsAppend reuses the pattern to require that two such entries make up the whole
// log.
const QRegularExpression launchLine(
    QStringLiteral("\\n== launch (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) \\+0000\\n"));

// The times of the launch lines, in order.
QList<QDateTime> launches(const QByteArray& log)
{
    QList<QDateTime> times;
    // Latin-1 maps each byte to one character, so stray non-ASCII bytes cannot break the decoding.
    auto matches = launchLine.globalMatch(QString::fromLatin1(log));
    while (matches.hasNext()) {
        QDateTime when = QDateTime::fromString(matches.next().captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The captured text has no zone; marking it UTC makes the comparisons with
        // currentDateTimeUtc in twoStartsAppend correct.
        when.setTimeSpec(Qt::UTC);
        times << when;
    }
    return times;
}

bool ascii(const QByteArray& bytes)
{
    // Holds for an empty array; any byte at or above 0x80, as in UTF-8 text, makes it false.
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

class StartupLogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Crashing children leave no core files behind.
        const rlimit none { 0, 0 };
        // Sets both the soft and the hard limit to zero before the crashes test makes the helper
        // die from signals.
        setrlimit(RLIMIT_CORE, &none);
    }

    void launchLineText_data()
    {
        QTest::addColumn<qint64>("when");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("epoch") << qint64(0) << QByteArray("\n== launch 1970-01-01 00:00:00 +0000\n");
        // Month 06 and hour 09 show that single-digit fields are zero-padded.
        QTest::newRow("padded fields") << qint64(1781603273) << QByteArray("\n== launch 2026-06-16 09:47:53 +0000\n");
        // 2147483648 is one past the largest signed 32-bit value, so this row fails if the time
        // passes through a 32-bit integer.
        QTest::newRow("past 2038") << qint64(2147483648LL) << QByteArray("\n== launch 2038-01-19 03:14:08 +0000\n");
        // 253402300799 is the last second of year 9999, the widest date a four-digit year can
        // show.
        QTest::newRow("year 9999") << qint64(253402300799LL) << QByteArray("\n== launch 9999-12-31 23:59:59 +0000\n");
    }
    void launchLineText()
    {
        QFETCH(qint64, when);
        QFETCH(QByteArray, line);
        QCOMPARE(QByteArray::fromStdString(RuntimeLog::launchLine(std::time_t(when))), line);
    }

    void crashLineText_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("SIGABRT") << int(SIGABRT) << QByteArray("\n!! signal 6\n");
        QTest::newRow("SIGSEGV") << int(SIGSEGV) << QByteArray("\n!! signal 11\n");
        QTest::newRow("SIGILL") << int(SIGILL) << QByteArray("\n!! signal 4\n");
    }
    void crashLineText()
    {
        QFETCH(int, signal);
        QFETCH(QByteArray, line);
        // crashLine writes into the buffer and returns the byte count; the longest expected line,
        // "\n!! signal 11\n", is 14 bytes.
        char buffer[32];
        const std::size_t n = CrashHandler::crashLine(signal, buffer);
        // Only the n bytes written are compared.
        QCOMPARE(QByteArray(buffer, qsizetype(n)), line);
    }

    // Two starts leave two entries, each after an empty line; the folders are made on the way.
    void twoStartsAppend()
    {
        const QString state = TestEnv::root() + QStringLiteral("/fresh/deeper/state");
        // Removing the whole "fresh" tree makes the helper create every missing folder itself.
        QDir(TestEnv::root() + QStringLiteral("/fresh")).removeRecursively();
        // The lower bound is one second early and, at the check below, trimmed to whole seconds
        // because the log keeps only seconds; 10:00:00.700 becomes 09:59:59.000.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        for (int i = 0; i < 2; ++i) {
            const Outcome run = runChild(QStringLiteral("none"), { { QStringLiteral("XDG_STATE_HOME"), state } });
            QVERIFY(run.finished && !run.signalled);
            QCOMPARE(run.code, 0);
        }
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
        const QByteArray log = readLog(state + QStringLiteral("/Halcyra"));
        // \A and \z anchor the whole log, so any extra byte before, between or after the two
        // entries fails; the log is printed on failure.
        QVERIFY2(QRegularExpression(QStringLiteral("\\A(%1){2}\\z").arg(launchLine.pattern()))
                     .match(QString::fromLatin1(log))
                     .hasMatch(),
            log.constData());
        for (const QDateTime& when : launches(log))
            QVERIFY2(when >= before.addMSecs(-before.time().msec()) && when <= after, qPrintable(when.toString()));
    }

    void logFolder_data()
    {
        QTest::addColumn<QString>("stateHome");
        QTest::addColumn<QString>("folder");
        const QString home = TestEnv::home();
        QTest::newRow("absolute") << TestEnv::root() + QStringLiteral("/xdg-state")
                                  << TestEnv::root() + QStringLiteral("/xdg-state/Halcyra");
        // A relative XDG_STATE_HOME is not honoured, so the log falls back to the home folder's
        // .local/state.
        QTest::newRow("relative is ignored")
            << QStringLiteral("relative/state") << home + QStringLiteral("/.local/state/Halcyra");
        // An empty value makes runChild remove the variable entirely.
        QTest::newRow("unset") << QString() << home + QStringLiteral("/.local/state/Halcyra");
    }
    void logFolder()
    {
        QFETCH(QString, stateHome);
        QFETCH(QString, folder);
        // The home folder is shared between rows, so the old log is removed first and a count of
        // one proves this run wrote it.
        QFile::remove(folder + QStringLiteral("/runtime.log"));
        const Outcome run = runChild(QStringLiteral("none"), { { QStringLiteral("XDG_STATE_HOME"), stateHome } });
        QCOMPARE(run.code, 0);
        QCOMPARE(launches(readLog(folder)).size(), 1);
        // The helper wrote nothing to standard error while starting.
        QVERIFY2(run.err.isEmpty(), run.err.constData());
    }

    void arabicLocaleKeepsAsciiDigits()
    {
        const QString state = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/arabic"));
        // LANGUAGE, LANG and LC_ALL are all set, so no locale source is left at its default.
        const Outcome run = runChild(QStringLiteral("none"),
            { { QStringLiteral("XDG_STATE_HOME"), state }, { QStringLiteral("LANGUAGE"), QStringLiteral("ar") },
                { QStringLiteral("LANG"), QStringLiteral("ar_EG.UTF-8") },
                { QStringLiteral("LC_ALL"), QStringLiteral("ar_EG.UTF-8") } });
        QCOMPARE(run.code, 0);
        const QByteArray log = readLog(state + QStringLiteral("/Halcyra"));
        QVERIFY(ascii(log));
        QCOMPARE(launches(log).size(), 1);
    }

    // The log cannot be opened: start-up goes on with the standard error it had, and the
    // next files opened never become descriptor 2.
    void unopenableLog_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::newRow("the folder is a file") << QStringLiteral("Halcyra");
        // The trailing slash selects mkpath below, so runtime.log is created as a folder.
        QTest::newRow("the log is a folder") << QStringLiteral("Halcyra/runtime.log/");
    }
    void unopenableLog()
    {
        QFETCH(QString, blocker);
        const QString state = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/blocked"));
        if (blocker.endsWith(u'/'))
            QVERIFY(QDir().mkpath(state + u'/' + blocker));
        else
            TestEnv::writeFile(state + u'/' + blocker, "not a folder");
        const Outcome run = runChild(QStringLiteral("files"), { { QStringLiteral("XDG_STATE_HOME"), state } });
        QVERIFY(run.finished && !run.signalled);
        QCOMPARE(run.code, 0);
        // Expects one line of exactly five space-separated fields; the last still carries the
        // newline, hence the trim.
        const QStringList fields = QString::fromLatin1(run.out).split(u' ');
        QCOMPARE(fields.size(), 5);
        QVERIFY2(fields[1] != QStringLiteral("2") && fields[2] != QStringLiteral("2"), run.out.constData());
        QCOMPARE(fields[4].trimmed(), QStringLiteral("1"));
        // Everything went to the standard error the process was given.
        QCOMPARE(launches(run.err).size(), 1);
        QVERIFY(run.err.endsWith("said after start\n"));
    }

    // Started with standard error closed, the log takes its place.
    void closedStandardErrorTakesTheLog()
    {
        const QString state = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/closed"));
        const Outcome run = runChild(QStringLiteral("closed-stderr"), { { QStringLiteral("XDG_STATE_HOME"), state } });
        QCOMPARE(run.code, 0);
        // No field " 2 " may appear, and the last line must report standard error as open.
        QVERIFY2(!run.out.contains(" 2 ") && run.out.endsWith("stderr-open 1\n"), run.out.constData());
        const QByteArray log = readLog(state + QStringLiteral("/Halcyra"));
        QCOMPARE(launches(log).size(), 1);
        QVERIFY(log.endsWith("said after start\n"));
    }

    void crashes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("signal");
        QTest::newRow("abort") << QStringLiteral("abort") << int(SIGABRT);
        QTest::newRow("null write") << QStringLiteral("null") << int(SIGSEGV);
        // Overflow and null write are both expected to end in SIGSEGV, abort and double free in
        // SIGABRT.
        QTest::newRow("stack overflow") << QStringLiteral("overflow") << int(SIGSEGV);
        QTest::newRow("double free") << QStringLiteral("double-free") << int(SIGABRT);
    }
    void crashes()
    {
        QFETCH(QString, mode);
        QFETCH(int, signal);
        const QString state = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/crash"));
        const Outcome run = runChild(mode, { { QStringLiteral("XDG_STATE_HOME"), state } });
        // finished is false only when the helper outlived the ten-second limit and was killed.
        QVERIFY2(run.finished, "the crashing process hangs");
        QVERIFY(run.signalled);
        QCOMPARE(run.code, signal);

        const QByteArray log = readLog(state + QStringLiteral("/Halcyra"));
        QCOMPARE(launches(log).size(), 1);
        const QByteArray marker = "\n!! signal " + QByteArray::number(signal) + '\n';
        const qsizetype at = log.indexOf(marker);
        // The marker cannot start the log because a launch entry comes first, so the check is at >
        // 0.
        QVERIFY2(at > 0, log.constData());
        QVERIFY(log.at(at - 1) == '\n'); // an empty line before the entry
        // The text after the marker, trimmed, is split into one frame per line.
        const QList<QByteArray> frames = log.mid(at + marker.size()).trimmed().split('\n');
        QVERIFY2(frames.size() >= 2 && frames.size() <= CrashHandler::maxFrames, log.constData());
        // At least one frame must name the helper program, showing the trace reaches its own code.
        QVERIFY2(std::any_of(frames.cbegin(), frames.cend(),
                     [](const QByteArray& frame) { return frame.contains("startup_child"); }),
            log.constData());
    }
};

HALCYRA_TEST_MAIN_CORE(StartupLogTest)
#include "tst_startup_log.moc"
