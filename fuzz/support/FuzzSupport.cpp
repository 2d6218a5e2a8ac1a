/*
 * Keeps one scratch folder per process, made on the first call to scratch() and deleted with
 * everything in it at exit. writeFile, makeParents, silenceMessages and fail are separate helpers
 * that the fuzz targets call around it.
 */
#include "FuzzSupport.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FuzzSupport {
namespace {

// Empty until scratch() first runs; after that it never changes.
QByteArray folder;

int removeEntry(const char* path, const struct stat*, int, FTW*)
{
    ::remove(path);
    return 0;
}

// FTW_DEPTH visits a folder's contents before the folder itself, so remove() finds it empty;
// FTW_PHYS removes links rather than following them.
void removeScratch()
{
    ::nftw(folder.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void discard(QtMsgType, const QMessageLogContext&, const QString&) { }

} // namespace

const QByteArray& scratch()
{
    if (folder.isEmpty()) {
        // In memory where the system offers it: a file rewritten for every input costs a disk
        // file system more than the reader under test.
        struct stat st { };
        QByteArray name = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
        name += "/halcyra-fuzz-XXXXXX";
        if (!::mkdtemp(name.data()))
            std::abort();
        folder = name;
        std::atexit(removeScratch);
    }
    return folder;
}

void writeFile(const QByteArray& path, const char* data, std::size_t size)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, data, size) != ssize_t(size))
        std::abort();
    ::close(fd);
}

void makeParents(const QByteArray& path)
{
    // Starts past index 0, so a leading slash gives no empty folder name: "/a/b/c" makes "/a" then
    // "/a/b". Errors, such as a folder that already exists, are ignored.
    for (qsizetype slash = path.indexOf('/', 1); slash >= 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0700);
}

void silenceMessages()
{
    qInstallMessageHandler(discard);
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    // Flushed before the trap, so the message is not lost when the process dies.
    std::fflush(stderr);
    __builtin_trap();
}

} // namespace FuzzSupport
