// Feeds arbitrary bytes as a property list (an application's Info.plist, a launchd job file),
// XML or binary, as the app reads one: parsed, then every value it asks for converted, nested
// arrays and dictionaries included. The shape check before the library must keep a crafted
// list from exhausting the stack or the memory. The same bytes in a file, reached through a
// link, must read as they parse.
#include "core/PropertyList.h"
#include "support/FuzzSupport.h"

#include <QStringList>

#include <cstdint>
#include <unistd.h>

namespace {

QByteArray realFile;
QByteArray linkFile;

// The keys the app asks for, and those the seeds nest their values under.
const QStringList keys { QStringLiteral("CFBundleIdentifier"), QStringLiteral("CFBundleShortVersionString"),
    QStringLiteral("Label"), QStringLiteral("Program"), QStringLiteral("ProgramArguments"), QStringLiteral("a"),
    QStringLiteral("Nested"), QStringLiteral("Date"), QStringLiteral("Data") };

void convertAll(const PropertyList::Dictionary& dictionary)
{
    for (const QString& key : keys) {
        (void)dictionary.value(key);
        (void)PropertyList::text(dictionary, key);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::silenceMessages();
    realFile = FuzzSupport::scratch() + "/real.plist";
    linkFile = FuzzSupport::scratch() + "/link.plist";
    FuzzSupport::writeFile(realFile, "", 0);
    if (::symlink(realFile.constData(), linkFile.constData()) != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto parsed = PropertyList::parseDictionary(bytes);
    if (parsed)
        convertAll(*parsed);

    FuzzSupport::writeFile(realFile, bytes.constData(), size);
    const auto read = PropertyList::readDictionary(QString::fromUtf8(linkFile));
    if (read.has_value() != parsed.has_value())
        FuzzSupport::fail("a property list read through a link differs from its bytes parsed");
    if (read)
        convertAll(*read);
    return 0;
}
