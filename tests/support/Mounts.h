#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Mounts for tests of walks that must stay on one file system. The test process has a mount
// namespace of its own (TestEnv::install), so nothing mounted here is seen by the machine.
// Each mount is undone when its object goes away. Root only: where the process may not mount,
// `mounted()` is false and the test skips.
namespace Mounts {

class Mount {
public:
    Mount() = default;
    virtual ~Mount();
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

    [[nodiscard]] bool mounted() const { return !m_at.isEmpty(); }

protected:
    QString m_at;
};

// A small tmpfs at `at` (a folder that exists).
class Tmpfs : public Mount {
public:
    explicit Tmpfs(const QString& at);
};

// The folder `from` also seen at `at`.
class Bind : public Mount {
public:
    Bind(const QString& from, const QString& at);
};

// A virtual file system of the kernel ("proc", "sysfs", "ramfs"), at `at`.
class Virtual : public Mount {
public:
    Virtual(const char* type, const QString& at);
};

// A small ext4 file system of its own at `at` (a folder that exists), made afresh in an image
// file beside it and mounted through a loop device. Unlike tmpfs, ext4 gives a freed inode
// number to the next file made, as a disk does. Its folders list their names in the order they
// were made (no hashed index), so that a test knows which names a walk has still to come to.
class Ext4Image : public Mount {
public:
    explicit Ext4Image(const QString& at);
    ~Ext4Image() override;

private:
    QString m_image;
};

// An overlay mounted over `at` (a folder that exists) with `options` besides its layers: what
// `at` holds when it is made becomes its lower layer, and its upper and work folders lie on a
// tmpfs of its own beside `at`. A folder of the lower layer changed through it is copied up
// first, as on a container's root. With "index=on,nfs_export=on" its files have handles that
// last through a copy-up.
class Overlay : public Mount {
public:
    Overlay(const QString& at, const QByteArray& options);
    ~Overlay() override;

private:
    QString m_layers;
    std::optional<Tmpfs> m_upper;
};

// A FUSE file system served by this object itself (through /dev/fuse, without fusermount),
// whose server answers the kernel's greeting and nothing else as a file system would: a
// walk that asks it anything is caught asking. It counts the questions.
class FuseMount : public Mount {
public:
    enum class Answer {
        // The first question ends the connection, so that the asker fails at once instead of
        // waiting for ever, as it would on a mount whose server is gone.
        EndTheConnection,
        // The first question is held, its asker waiting, until release(); every later one is
        // answered at once with an error.
        HoldTheFirst,
    };
    FuseMount(const QString& at, Answer answer);
    ~FuseMount() override;

    // The questions asked so far (the greeting not counted).
    [[nodiscard]] int questions() const { return m_questions.load(); }
    // Waits until the first question has come; false when none came within a minute.
    [[nodiscard]] bool waitForFirstQuestion();
    // Answers the question held (with an error).
    void release();

private:
    void serve();
    void answer(quint64 unique, int error);

    Answer m_answer;
    int m_device = -1;
    int m_stop[2] = { -1, -1 };
    std::atomic<int> m_questions { 0 };
    std::mutex m_mutex;
    std::condition_variable m_asked;
    std::optional<quint64> m_held;
    std::thread m_server;
};

// A FUSE mount whose server never answers a question: see FuseMount::EndTheConnection.
class SilentFuse : public FuseMount {
public:
    explicit SilentFuse(const QString& at)
        : FuseMount(at, Answer::EndTheConnection)
    { }
};

} // namespace Mounts
