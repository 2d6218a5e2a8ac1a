// Feeds arbitrary bytes to the daemon's request reader, both as text and as the request file
// in a folder that passes the checks, and requires the two to agree: the file reader gives
// exactly what the parser gives for a file within the size limit, and nothing beyond it.
#include "fanhelper/Request.h"
#include "fanhelper/RequestFile.h"
#include "support/FuzzSupport.h"

#include <cmath>
#include <cstdint>
#include <unistd.h>

namespace {

bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto parsed = Request::decode(bytes);

    const QByteArray& dir = FuzzSupport::scratch();
    FuzzSupport::writeFile(dir + "/fan-request.json", bytes.constData(), size);
    const auto read = RequestFile::read(dir, "fan-request.json", ::geteuid());

    if (qint64(size) > RequestFile::maxBytes) {
        if (read)
            FuzzSupport::fail("a request file beyond the size limit was read");
        return 0;
    }
    if (read.has_value() != parsed.has_value())
        FuzzSupport::fail("the request file and the request text read differently");
    if (read
        && (read->mode != parsed->mode || !same(read->percent, parsed->percent) || !same(read->beat, parsed->beat)))
        FuzzSupport::fail("the request file and the request text give different requests");
    return 0;
}
