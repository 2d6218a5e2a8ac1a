// Feeds arbitrary bytes to the daemon's request reader, both as text and as the request file
// in a folder that passes the checks, and requires the two to agree: the file reader gives
// exactly what the parser gives for a file within the size limit, and nothing beyond it.
#include "fanhelper/Request.h"
#include "fanhelper/RequestFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray folder;

void removeFolder()
{
    ::unlink((folder + "/fan-request.json").constData());
    ::rmdir(folder.constData());
}

const QByteArray& requestFolder()
{
    if (folder.isEmpty()) {
        char name[] = "/tmp/halcyra-fuzz-XXXXXX";
        if (!::mkdtemp(name))
            std::abort();
        folder = name;
        std::atexit(removeFolder);
    }
    return folder;
}

bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto parsed = Request::decode(bytes);

    const QByteArray& dir = requestFolder();
    const int fd = ::open((dir + "/fan-request.json").constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, data, size) != ssize_t(size))
        std::abort();
    ::close(fd);
    const auto read = RequestFile::read(dir, "fan-request.json", ::geteuid());

    if (qint64(size) > RequestFile::maxBytes) {
        if (read)
            __builtin_trap();
        return 0;
    }
    if (read.has_value() != parsed.has_value())
        __builtin_trap();
    if (read
        && (read->mode != parsed->mode || !same(read->percent, parsed->percent) || !same(read->beat, parsed->beat)))
        __builtin_trap();
    return 0;
}
