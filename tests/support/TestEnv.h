#pragma once

#include <QString>
#include <QTest>

#include <functional>
#include <optional>

// Every test process runs in a world of its own: HOME, the XDG folders and the system root
// point into one temporary folder, and the recording fakes of the macOS-only tools come
// first on PATH. Call TestEnv::install() before the application object exists (the
// HALCYRA_TEST_MAIN macros do).
namespace TestEnv {

void install();

// The temporary folder holding everything (removed when the process ends).
QString root();
QString home();
QString systemRoot();

// Writes `content` to a file, creating its folders; returns the path.
QString writeFile(const QString& path, const QByteArray& content = {});

// An empty folder at `path` (what was there is removed first); returns the path.
QString freshFolder(const QString& path);

// Removes a tree byte-exactly and without following links (QDir::removeRecursively
// cannot remove names that are not UTF-8).
void removeTree(const QString& path);

// Sets or clears the immutable attribute of a file or folder, which makes it unchangeable even
// for root (CI runs as root, where permissions stop nothing); false when this file system or
// this process cannot change it.
bool setImmutable(const QString& path, bool on);

// Runs `work` in a child process as the unprivileged user 65534 when the test runs as root
// (CI does), so that permissions apply; returns what `work` returned, or nothing when the
// child failed. The temporary world is opened to that user for the purpose.
std::optional<QByteArray> asUnprivileged(const std::function<QByteArray()>& work);

// For as long as it lives, this process may open only the descriptors it has open now and
// `spare` more (RLIMIT_NOFILE, soft), as may the processes it starts meanwhile: the depth of a
// tree then outruns them, whatever the machine's own limit is.
class FewDescriptors {
public:
    explicit FewDescriptors(int spare);
    ~FewDescriptors();
    FewDescriptors(const FewDescriptors&) = delete;
    FewDescriptors& operator=(const FewDescriptors&) = delete;

private:
    struct Limit {
        unsigned long long soft = 0;
        unsigned long long hard = 0;
    } m_normal;
};

} // namespace TestEnv

#define HALCYRA_TEST_MAIN_IMPL(AppClass, TestObject)                                                                   \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TestEnv::install();                                                                                            \
        AppClass app(argc, argv);                                                                                      \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

#define HALCYRA_TEST_MAIN_CORE(TestObject) HALCYRA_TEST_MAIN_IMPL(QCoreApplication, TestObject)
#define HALCYRA_TEST_MAIN_GUI(TestObject) HALCYRA_TEST_MAIN_IMPL(QGuiApplication, TestObject)
#define HALCYRA_TEST_MAIN_WIDGETS(TestObject) HALCYRA_TEST_MAIN_IMPL(QApplication, TestObject)
