#include "tests/support/TestEnv.h"

#include "platform/RunningApplications.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts `program` with "30" as its argument, as the user `uid` (ours when negative).
pid_t start(const QString& program, int uid = -1)
{
    const QByteArray path = QFile::encodeName(program);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (uid >= 0 && (::setgid(gid_t(uid)) != 0 || ::setuid(uid_t(uid)) != 0))
            ::_exit(2);
        ::execl(path.constData(), path.constData(), "30", static_cast<char*>(nullptr));
        ::_exit(3);
    }
    return pid;
}

// How the process ended, once it has: the signal that ended it, or 0.
int endingSignal(pid_t pid, bool wait)
{
    int status = 0;
    for (int i = 0; i < 400; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        if (!wait)
            return -1;
        ::usleep(10000);
    }
    return -1;
}

// The program the process runs now.
QString programOf(pid_t pid)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
}

void stop(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

} // namespace

class RunningAppsTest : public QObject {
    Q_OBJECT

private slots:
    // Only the user's own processes whose program lies inside the bundle are asked to quit.
    void quitsOnlyTheUsersOwnProcessesOfTheBundle()
    {
        // Outside the test's private world, so that another user can run the program.
        QTemporaryDir place;
        QVERIFY(place.isValid());
        QFile::setPermissions(
            place.path(), QFile::permissions(place.path()) | QFileDevice::ExeOther | QFileDevice::ReadOther);
        const QString bundle = place.path() + QStringLiteral("/Tool.app");
        const QString program = bundle + QStringLiteral("/Contents/MacOS/tool");
        QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), place.path() + QStringLiteral("/Tool.app-other")));
        for (const QString& dir :
            { bundle, bundle + QStringLiteral("/Contents"), bundle + QStringLiteral("/Contents/MacOS") })
            QFile::setPermissions(dir, QFile::permissions(dir) | QFileDevice::ExeOther | QFileDevice::ReadOther);

        const pid_t inside = start(program);
        const pid_t beside = start(place.path() + QStringLiteral("/Tool.app-other")); // shares the prefix
        const pid_t elsewhere = start(QStringLiteral("/bin/sleep"));
        const pid_t other = ::geteuid() == 0 ? start(program, 65534) : -1;
        // Until a child has replaced itself with its program, it runs this test's.
        QTRY_COMPARE(programOf(inside), program);
        if (other > 0)
            QTRY_COMPARE(programOf(other), program);

        Platform::terminateApplication(QStringLiteral("com.example.tool"), bundle + QStringLiteral("/Contents/.."));
        QCOMPARE(endingSignal(inside, true), SIGTERM);
        QCOMPARE(endingSignal(beside, false), -1);
        QCOMPARE(endingSignal(elsewhere, false), -1);
        if (other > 0)
            QCOMPARE(endingSignal(other, false), -1);
        for (const pid_t pid : { beside, elsewhere, other }) {
            if (pid > 0)
                stop(pid);
        }
    }

    void aMissingBundleAsksNobody()
    {
        Platform::terminateApplication(QStringLiteral("x"), TestEnv::root() + QStringLiteral("/missing.app"));
        Platform::terminateApplication(QStringLiteral("x"), QStringLiteral("/"));
    }
};

HALCYRA_TEST_MAIN_CORE(RunningAppsTest)
#include "tst_runningapps.moc"
