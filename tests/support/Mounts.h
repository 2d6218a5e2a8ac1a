#pragma once

#include <QString>

#include <atomic>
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

// A virtual file system of the kernel ("proc", "sysfs") again, at `at`.
class Virtual : public Mount {
public:
    Virtual(const char* type, const QString& at);
};

// A FUSE file system whose server answers nothing but the kernel's greeting: whatever asks it
// anything would wait for ever. The server is this object's own (through /dev/fuse, without
// fusermount); it counts the questions and, at the first one, ends the connection, so that the
// asker fails at once instead of hanging and the test can tell that it asked.
class SilentFuse : public Mount {
public:
    explicit SilentFuse(const QString& at);
    ~SilentFuse() override;

    // The questions asked so far (the greeting not counted).
    [[nodiscard]] int questions() const { return m_questions.load(); }

private:
    void serve();

    int m_device = -1;
    int m_stop[2] = { -1, -1 };
    std::atomic<int> m_questions { 0 };
    std::thread m_server;
};

} // namespace Mounts
