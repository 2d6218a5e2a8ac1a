#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/PathCodec.h"
#include "platform/UniqueFd.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestEnv {
namespace {

QTemporaryDir* world = nullptr;

void setEnv(const char* name, const QString& value)
{
    qputenv(name, QFile::encodeName(value));
}

} // namespace

void install()
{
    if (world)
        return;
    // Root gets a mount namespace of its own, whose mounts go nowhere else: what a test mounts
    // is never seen by the machine, even when the test dies before it unmounts. Done while the
    // process still has one thread, since a namespace belongs to the thread that makes it.
    if (::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0)
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    world = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/halcyra-test-XXXXXX"));
    if (!world->isValid())
        qFatal("cannot create the test's temporary folder");
    std::atexit([] {
        delete world;
        world = nullptr;
    });

    const QString base = world->path();
    for (const char* folder :
        { "home", "system", "home/.config", "home/.local/share", "home/.cache", "home/.local/state", "runtime" }) {
        QDir().mkpath(base + u'/' + QLatin1String(folder));
    }
    QFile::setPermissions(
        base + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setEnv("HOME", home());
    setEnv("XDG_CONFIG_HOME", home() + QStringLiteral("/.config"));
    setEnv("XDG_DATA_HOME", home() + QStringLiteral("/.local/share"));
    setEnv("XDG_CACHE_HOME", home() + QStringLiteral("/.cache"));
    setEnv("XDG_STATE_HOME", home() + QStringLiteral("/.local/state"));
    setEnv("XDG_RUNTIME_DIR", base + QStringLiteral("/runtime"));
    setEnv("HALCYRA_SYSTEM_ROOT", systemRoot());
    setEnv("HALCYRA_FAKEBIN_LOG", base + QStringLiteral("/fakebin.log"));
    // No test may reach the machine's own buses: a bus the test did not start itself is a
    // socket that does not exist, so every reading sees "no bus".
    for (const char* bus : { "DBUS_SYSTEM_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS" }) {
        if (qEnvironmentVariableIsEmpty(bus))
            setEnv(bus, QStringLiteral("unix:path=") + base + QStringLiteral("/no-bus"));
    }
    // Nor the internet: the public-address probe starts off (its setting holds no URL). A fetch
    // still in flight when a test's program ends is a request that Qt's network thread never
    // frees, and a test has no business with a service out there; the probe's own tests set it.
    writeFile(home() + QStringLiteral("/.config/Halcyra/Halcyra.conf"), "[General]\npublicIPURL=\n");
    const QString fakebin = qEnvironmentVariable("HALCYRA_FAKEBIN");
    if (!fakebin.isEmpty())
        setEnv("PATH", fakebin + u':' + qEnvironmentVariable("PATH"));
}

QString root()
{
    return world ? world->path() : QString();
}

QString home()
{
    return root() + QStringLiteral("/home");
}

QString systemRoot()
{
    return root() + QStringLiteral("/system");
}

QString writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Byte-exact names: fixtures hold names that are not UTF-8.
    const int fd = ::open(Platform::encodePath(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, content.constData(), size_t(content.size())) != ssize_t(content.size()))
        qFatal("cannot write %s", qPrintable(path));
    ::close(fd);
    return path;
}

QString freshFolder(const QString& path)
{
    removeTree(path);
    QDir().mkpath(path);
    return path;
}

void removeTree(const QString& path)
{
    const QByteArray bytes = Platform::encodePath(path);
    ::nftw(
        bytes.constData(),
        [](const char* entry, const struct stat*, int type, FTW*) {
            return type == FTW_DP ? ::rmdir(entry) : ::unlink(entry);
        },
        64, FTW_DEPTH | FTW_PHYS);
}

bool setImmutable(const QString& path, bool on)
{
    const Platform::UniqueFd fd(::open(Platform::encodePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    int flags = 0;
    if (!fd.valid() || ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0)
        return false;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    return ::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) == 0;
}

FewDescriptors::FewDescriptors(int spare)
{
    struct rlimit limit { };
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        qFatal("cannot read the descriptor limit");
    m_normal = { limit.rlim_cur, limit.rlim_max };
    int open = 0;
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(fds))
            open += entry->d_name[0] != '.';
        ::closedir(fds);
    }
    limit.rlim_cur = rlim_t(open + spare);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        qFatal("cannot lower the descriptor limit");
}

FewDescriptors::~FewDescriptors()
{
    const struct rlimit normal {
        rlim_t(m_normal.soft), rlim_t(m_normal.hard)
    };
    ::setrlimit(RLIMIT_NOFILE, &normal);
}

std::optional<QByteArray> asUnprivileged(const std::function<QByteArray()>& work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const bool root = ::geteuid() == 0;
    if (root) // let the other user reach the fixtures: the world folder is private to root
        ::chmod(Platform::encodePath(world->path()).constData(), 0755);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        const QByteArray result = work();
        qsizetype done = 0;
        while (done < result.size()) {
            const ssize_t n = ::write(channel[1], result.constData() + done, size_t(result.size() - done));
            if (n <= 0)
                ::_exit(3);
            done += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray result;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (root)
        ::chmod(Platform::encodePath(world->path()).constData(), 0700);
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return result;
}

} // namespace TestEnv
