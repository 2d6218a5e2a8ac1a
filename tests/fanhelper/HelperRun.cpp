/*
 * Drives one run of the fan helper program against a fake machine root made for the test. Each run
 * gets a fresh numbered folder, a /Users/Shared folder that anyone may write to, a systemd seat
 * file naming the console user, and files that capture the helper's output. One constructor writes
 * an SMC table fixture; the other installs a machine's sysfs tree. start() launches the helper,
 * pointed at the root and table unless other arguments are given, and waits for its first status
 * file. The other methods poll that status, write fan requests as an unprivileged user, parse the
 * timestamped log, send signals and wait for exit; the destructor kills a helper still running.
 */
#include "tests/fanhelper/HelperRun.h"

#include "tests/smc/SMCFixtures.h"
#include "tests/support/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counter shared by every run in the process, so each HelperRun gets its own run-N folder.
int runs = 0;

QByteArray native(const QString& path)
{
    // encodeName turns a path into the 8-bit bytes that the POSIX calls below take.
    return QFile::encodeName(path);
}

} // namespace

double now()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

HelperRun::HelperRun(const QString& table, const std::function<void(QJsonObject&)>& change)
{
    prepareRoot();
    // Starts from the shipped table fixture and lets the caller edit the JSON before it is written
    // into root/smc under the same table name.
    QJsonObject content = SMCFixtures::shipped(table);
    if (change)
        change(content);
    tablePath = SMCFixtures::write(content, root + QStringLiteral("/smc/") + table);
}

HelperRun::HelperRun(const Machine& machine)
{
    prepareRoot();
    SMCFixtures::installSysfs(machine.name, root);
}

void HelperRun::prepareRoot()
{
    // Removing the folder first keeps files from an earlier test process with the same counter out
    // of this run.
    root = TestEnv::root() + QStringLiteral("/run-") + QString::number(++runs);
    TestEnv::removeTree(root);
    QDir().mkpath(root + QStringLiteral("/Users/Shared"));
    // As on a Mac: everybody may make folders in /Users/Shared, nobody may touch another's.
    ::chmod(native(root + QStringLiteral("/Users/Shared")).constData(), 01777);
    setConsole(user);
    // QProcess takes output redirection only before start(); rawLog() later reads this file back.
    process.setStandardOutputFile(root + QStringLiteral("/helper.log"));
    process.setStandardErrorFile(root + QStringLiteral("/helper.err"));
}

HelperRun::~HelperRun()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        // Waits up to 5 s so the QProcess is not destroyed while its child still runs.
        process.waitForFinished(5000);
    }
}

void HelperRun::setConsole(std::optional<uid_t> uid)
{
    const QString seat = root + QStringLiteral("/run/systemd/seats/seat0");
    // Without a uid, only the fixed lines are written, so no user holds the console. With one,
    // ACTIVE_UID and UIDS name that user as the active session.
    QByteArray content = "# This is private data. Do not parse.\nIS_SEAT0=1\nCAN_MULTI_SESSION=1\n";
    if (uid)
        content += "ACTIVE=c2\nACTIVE_UID=" + QByteArray::number(*uid)
            + "\nSESSIONS=c2\nUIDS=" + QByteArray::number(*uid) + '\n';
    TestEnv::writeFile(seat, content);
}

QByteArray HelperRun::request(const QString& mode, double percent, double beat)
{
    const QJsonObject o { { QStringLiteral("mode"), mode }, { QStringLiteral("percent"), percent },
        { QStringLiteral("beat"), beat } };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool HelperRun::writeRequest(const QByteArray& content)
{
    const QByteArray dir = native(requestDir());
    const QByteArray temporary = native(requestDir() + QStringLiteral("/.fan-request.json.new"));
    const QByteArray target = native(requestPath());
    // The whole write runs through asUnprivileged, so the folder and the file are made under that
    // user rather than the test's own account.
    const auto written = TestEnv::asUnprivileged([&]() -> QByteArray {
        ::mkdir(dir.constData(), 0700);
        if (::chmod(dir.constData(), 0700) != 0)
            return "no folder";
        // Writing to a temporary name and then renaming means the request path only ever holds a
        // complete request.
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return "no file";
        const bool all = ::write(fd, content.constData(), size_t(content.size())) == ssize_t(content.size());
        ::close(fd);
        // The result is "ok" only if every byte was written and the rename succeeded; the caller
        // compares against exactly that string.
        return all && ::rename(temporary.constData(), target.constData()) == 0 ? "ok" : "not written";
    });
    return written == QByteArray("ok");
}

void HelperRun::useCopyForOtherUser()
{
    // The build folder may lie in a folder only root can enter (a clone in /root): the other
    // user runs a copy inside the test's world instead.
    program = TestEnv::root() + QStringLiteral("/halcyra-fanhelper");
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(program);
    QFile::copy(QStringLiteral(HALCYRA_FANHELPER), program);
    // The owner may read, write and run the copy; everyone else may read and run it.
    QFile::setPermissions(program,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther);
}

std::optional<double> HelperRun::start(const QStringList& arguments)
{
    QStringList args = arguments;
    if (args.isEmpty()) {
        // With no arguments given, the helper is pointed at this run's root, plus the table when
        // one was written.
        args = QStringList { QStringLiteral("--root"), root };
        if (!tablePath.isEmpty())
            args << QStringLiteral("--smc") << tablePath;
    }
    process.start(program.isEmpty() ? QStringLiteral(HALCYRA_FANHELPER) : program, args);
    if (!process.waitForStarted(5000))
        return std::nullopt;
    // Any readable status object counts as the first one. Its time becomes startTime, which tests
    // can hand to statusAfter.
    const auto first = waitForStatus([](const QJsonObject&) { return true; });
    if (!first)
        return std::nullopt;
    startTime = first->value(QLatin1String("time")).toDouble();
    return startTime;
}

std::optional<QJsonObject> HelperRun::status() const
{
    QFile file(statusPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    // A half-written file, or one that is not a JSON object, reads as no status, so polling simply
    // tries again.
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<QJsonObject> HelperRun::waitForStatus(
    const std::function<bool(const QJsonObject&)>& done, int timeoutMs) const
{
    // Polls every 20 ms until the timeout. The process state is read before the status, so a
    // status written just before the helper exited is still seen; only after that last look does a
    // finished process end the wait.
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        const bool ended = process.state() == QProcess::NotRunning;
        const auto last = status();
        if (last && done(*last))
            return last;
        if (ended)
            return std::nullopt;
        // waitForFinished(20) serves as the pause between polls and returns early if the helper
        // exits.
        process.waitForFinished(20);
    }
    return std::nullopt;
}

std::optional<QJsonObject> HelperRun::statusAfter(double after, int timeoutMs) const
{
    return waitForStatus(
        [after](const QJsonObject& o) { return o.value(QLatin1String("time")).toDouble() > after; }, timeoutMs);
}

QByteArray HelperRun::rawLog() const
{
    QFile file(root + QStringLiteral("/helper.log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList HelperRun::log() const
{
    // Each line must begin with a bracketed UTC timestamp, and only the text after it is kept.
    // Lines that do not match are kept with a BAD LINE prefix, so any comparison of messages fails
    // visibly.
    static const QRegularExpression line(QStringLiteral(R"(^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\] (.*)$)"));
    QStringList messages;
    for (const QByteArray& raw : rawLog().split('\n')) {
        if (raw.isEmpty())
            continue;
        const auto match = line.match(QString::fromUtf8(raw));
        messages.append(match.hasMatch() ? match.captured(1) : QStringLiteral("BAD LINE: ") + QString::fromUtf8(raw));
    }
    return messages;
}

QStringList HelperRun::writes(bool acceptedOnly) const
{
    return SMCFixtures::writes(tablePath, acceptedOnly);
}

bool HelperRun::sendSignal(int number)
{
    // Reports only whether kill() accepted the signal, not how the helper reacted to it.
    return ::kill(pid_t(process.processId()), number) == 0;
}

std::optional<int> HelperRun::waitForExit(int timeoutMs)
{
    // Gives the exit code only for a normal exit within the timeout; a crash or a still-running
    // helper gives no value.
    const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
    if (!ended || process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return process.exitCode();
}
