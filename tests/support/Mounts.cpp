/*
 * Makes real kernel mounts for tests and undoes them. Each constructor sets m_at only when its
 * mount succeeded, so mounted() reports failure and no destructor unmounts what was never mounted.
 * Ext4Image builds an image, formats it and attaches it to a loop device before mounting. Overlay
 * stacks on a Tmpfs of its own. FuseMount runs a server thread that talks to the kernel over
 * /dev/fuse and shares a question count and a held request with the test thread under a mutex.
 */
#include "tests/support/Mounts.h"

#include "platform/PathCodec.h"
#include "platform/Process.h"
#include "platform/UniqueFd.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/fuse.h>
#include <linux/loop.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Mounts {

Mount::~Mount()
{
    // Detached lazily, so the mount goes away even while a file under it is still open.
    if (mounted())
        ::umount2(Platform::encodePath(m_at).constData(), MNT_DETACH);
}

Tmpfs::Tmpfs(const QString& at)
{
    // The options cap it at 8 MiB, with a root folder writable by its owner only.
    if (::mount("halcyra-test", Platform::encodePath(at).constData(), "tmpfs", 0, "size=8m,mode=0755") == 0)
        m_at = at;
}

Bind::Bind(const QString& from, const QString& at)
{
    if (::mount(Platform::encodePath(from).constData(), Platform::encodePath(at).constData(), nullptr, MS_BIND, nullptr)
        == 0)
        m_at = at;
}

Virtual::Virtual(const char* type, const QString& at)
{
    // The kernel type is both the source name and the file system type; the flags make set-id
    // bits, device files and programs on it inert.
    if (::mount(type, Platform::encodePath(at).constData(), type, MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0)
        m_at = at;
}

Ext4Image::Ext4Image(const QString& at)
    : m_image(at + QStringLiteral(".img"))
{
    const QByteArray image = Platform::encodePath(m_image);
    {
        // A sparse file of 16 MiB (16 << 20 bytes), whose descriptor closes at the end of this
        // block, before mkfs opens the image.
        const Platform::UniqueFd file(::open(image.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (!file.valid() || ::ftruncate(file.get(), off_t(16) << 20) != 0)
            return;
    }
    QByteArray mkfs;
    // The first executable candidate is kept.
    for (const char* candidate : { "/usr/sbin/mkfs.ext4", "/sbin/mkfs.ext4" }) {
        if (mkfs.isEmpty() && ::access(candidate, X_OK) == 0)
            mkfs = candidate;
    }
    // -F lets mkfs format a plain file, -b 4096 sets the block size, and ^dir_index turns off
    // hashed folders so that names list in creation order.
    if (mkfs.isEmpty()
        || Platform::spawnProcess({ mkfs, { "-q", "-F", "-b", "4096", "-O", "^dir_index", image }, true }).exitStatus
            != 0)
        return;
    const Platform::UniqueFd control(::open("/dev/loop-control", O_RDWR | O_CLOEXEC));
    const Platform::UniqueFd backing(::open(image.constData(), O_RDWR | O_CLOEXEC));
    if (!control.valid() || !backing.valid())
        return;
    // Another process may take the free device first: then the next one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int number = ::ioctl(control.get(), LOOP_CTL_GET_FREE);
        if (number < 0)
            return;
        const QByteArray device = "/dev/loop" + QByteArray::number(number);
        const Platform::UniqueFd loop(::open(device.constData(), O_RDWR | O_CLOEXEC));
        if (!loop.valid())
            return;
        // Cleared once its last user is gone: the mount, or this descriptor when it fails.
        loop_config config {};
        config.fd = unsigned(backing.get());
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        // EBUSY means another process configured this device after GET_FREE named it, so a fresh
        // number is fetched, up to eight tries.
        if (::ioctl(loop.get(), LOOP_CONFIGURE, &config) != 0) {
            if (errno == EBUSY)
                continue;
            return;
        }
        // The loop descriptor closes after this; with autoclear the device lasts as long as the
        // mount.
        if (::mount(device.constData(), Platform::encodePath(at).constData(), "ext4", 0, nullptr) == 0)
            m_at = at;
        return;
    }
}

// The image file is unlinked even when nothing was mounted, so a half-made image is removed as
// well.
Ext4Image::~Ext4Image()
{
    if (mounted()) {
        ::umount2(Platform::encodePath(m_at).constData(), MNT_DETACH);
        // Cleared so that Mount's destructor does not unmount a second time.
        m_at.clear();
    }
    ::unlink(Platform::encodePath(m_image).constData());
}

Overlay::Overlay(const QString& at, const QByteArray& options)
    : m_layers(at + QStringLiteral(".layers"))
{
    const QByteArray layers = Platform::encodePath(m_layers);
    // mkdir fails on an existing folder, so a leftover layers folder stops the mount instead of
    // being reused.
    if (::mkdir(layers.constData(), 0700) != 0)
        return;
    // The tmpfs holds both upper and work, which overlayfs needs on one file system.
    m_upper.emplace(m_layers);
    if (!m_upper->mounted())
        return;
    const QByteArray upper = layers + "/upper";
    const QByteArray work = layers + "/work";
    if (::mkdir(upper.constData(), 0755) != 0 || ::mkdir(work.constData(), 0755) != 0)
        return;
    // The lower folder is looked up before the overlay covers it.
    const QByteArray lower = Platform::encodePath(at);
    const QByteArray all = "lowerdir=" + lower + ",upperdir=" + upper + ",workdir=" + work
        + (options.isEmpty() ? QByteArray() : "," + options);
    // Mounted over the lower folder itself, so that `at` shows the merged view.
    if (::mount("halcyra-test", lower.constData(), "overlay", 0, all.constData()) == 0)
        m_at = at;
}

Overlay::~Overlay()
{
    if (mounted()) {
        ::umount2(Platform::encodePath(m_at).constData(), MNT_DETACH);
        m_at.clear();
    }
    // The overlay uses this tmpfs, so the overlay is unmounted first, then the tmpfs, then the
    // empty layers folder is removed.
    m_upper.reset();
    ::rmdir(Platform::encodePath(m_layers).constData());
}

FuseMount::FuseMount(const QString& at, Answer answer)
    : m_answer(answer)
{
    m_device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (m_device < 0 || ::pipe2(m_stop, O_CLOEXEC) != 0)
        return;
    // fd= hands the open device to the kernel, and allow_other lets users other than the mounter
    // reach the mount.
    const QByteArray options
        = "fd=" + QByteArray::number(m_device) + ",rootmode=40000,user_id=0,group_id=0,allow_other";
    if (::mount("halcyra-test", Platform::encodePath(at).constData(), "fuse", MS_NOSUID | MS_NODEV, options.constData())
        != 0)
        return;
    m_at = at;
    // The server starts only once the mount exists, so a failed mount leaves no thread to join.
    m_server = std::thread([this] { serve(); });
}

FuseMount::~FuseMount()
{
    // The held question is answered first, so its asker is not left waiting through the unmount.
    release();
    if (mounted()) {
        ::umount2(Platform::encodePath(m_at).constData(), MNT_DETACH);
        m_at.clear();
    }
    if (m_server.joinable()) {
        (void)!::write(m_stop[1], "x", 1);
        m_server.join();
    }
    // m_device is already -1 when the server ended the connection itself.
    for (int fd : { m_device, m_stop[0], m_stop[1] }) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool FuseMount::waitForFirstQuestion()
{
    std::unique_lock lock(m_mutex);
    // The predicate covers spurious wakeups and a question that came before this call.
    return m_asked.wait_for(lock, std::chrono::minutes(1), [this] { return m_questions.load() > 0; });
}

void FuseMount::release()
{
    const std::lock_guard lock(m_mutex);
    if (m_held)
        answer(*m_held, EIO);
    m_held.reset();
}

void FuseMount::answer(quint64 unique, int error)
{
    fuse_out_header reply {};
    reply.len = sizeof reply;
    // The kernel expects a negated errno, so EIO is sent as -EIO; the reply is the header alone,
    // with no body.
    reply.error = -error;
    reply.unique = unique;
    (void)!::write(m_device, &reply, sizeof reply);
}

void FuseMount::serve()
{
    QByteArray buffer(FUSE_MIN_READ_BUFFER * 16, Qt::Uninitialized);
    for (;;) {
        pollfd ready[2] = { { m_device, POLLIN, 0 }, { m_stop[0], POLLIN, 0 } };
        if (::poll(ready, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (ready[1].revents != 0)
            return;
        const ssize_t n = ::read(m_device, buffer.data(), size_t(buffer.size()));
        if (n < 0 && (errno == EINTR || errno == ENOENT)) // ENOENT: a question taken back
            continue;
        if (n < ssize_t(sizeof(fuse_in_header)))
            return; // the file system went away
        fuse_in_header in;
        std::memcpy(&in, buffer.constData(), sizeof in);
        if (in.opcode == FUSE_INIT) {
            fuse_init_in hello {};
            // A shorter greeting from an older kernel is copied only as far as it was read, and
            // the rest stays zero.
            std::memcpy(&hello, buffer.constData() + sizeof in, std::min(sizeof hello, size_t(n) - sizeof in));
            struct {
                fuse_out_header header;
                fuse_init_out init;
            } reply {};
            reply.header.len = sizeof reply;
            reply.header.unique = in.unique;
            reply.init.major = FUSE_KERNEL_VERSION;
            // The lower of the two minor versions is kept, so both sides speak the same protocol.
            reply.init.minor = std::min<uint32_t>(hello.minor, FUSE_KERNEL_MINOR_VERSION);
            reply.init.max_readahead = hello.max_readahead;
            reply.init.max_background = 16;
            reply.init.congestion_threshold = 12;
            reply.init.max_write = 4096;
            reply.init.time_gran = 1;
            if (::write(m_device, &reply, sizeof reply) != ssize_t(sizeof reply))
                return;
            continue;
        }
        if (in.opcode == FUSE_INTERRUPT || in.opcode == FUSE_FORGET || in.opcode == FUSE_BATCH_FORGET)
            continue; // no question, and no answer wanted
        // The mutex makes the count, the wakeup and m_held one step for waitForFirstQuestion and
        // release.
        const std::lock_guard lock(m_mutex);
        const bool first = ++m_questions == 1;
        m_asked.notify_all();
        if (m_answer == Answer::EndTheConnection) {
            ::close(m_device);
            m_device = -1;
            return;
        }
        // For example, with three questions the first is held and the next two get EIO at once,
        // leaving m_questions at 3.
        if (first)
            m_held = in.unique;
        else
            answer(in.unique, EIO);
    }
}

} // namespace Mounts
