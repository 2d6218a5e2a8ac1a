// Linux has no System Management Controller. This one answers the AppleSMC exchanges
// (key information 9, read 5, write 6, key at index 8; result byte at 40; 32-bit fields in
// host byte order) from a table loaded from JSON. It reads the block layout on its own
// rather than sharing the client's offsets: a mistake in the client must show up against it.
#include "platform/SMCService.h"

#include "platform/PathCodec.h"
#include "platform/linux/SMCTable.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

using SMCEmulation::Command;

SMCSource appSMCSource()
{
    return SMCSource { qEnvironmentVariable("HALCYRA_SMC_TABLE"), false };
}

bool isAppleSilicon(const SMCSource& source)
{
    const auto table = SMCEmulation::load(source);
    return table && table->appleSilicon;
}

namespace SMCService {
namespace {

enum Result : std::uint8_t { success = 0, notFound = 0x84, refused = 0x85, badSize = 0x86, badCommand = 0x87 };

struct Controller {
    SMCEmulation::Table table;
    int record = -1;

    ~Controller()
    {
        if (record >= 0)
            ::close(record);
    }

    SMCEmulation::Key* find(std::uint32_t code)
    {
        for (auto& key : table.keys) {
            if (key.code == code)
                return &key;
        }
        return nullptr;
    }
};

std::mutex controllersLock;
std::map<std::uint32_t, std::unique_ptr<Controller>> controllers;
std::uint32_t lastHandle = 0;

std::uint32_t get32(const Block& b, std::size_t at)
{
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

void put32(Block& b, std::size_t at, std::uint32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

int openRecord(const QString& path, bool trustedOnly)
{
    if (path.isEmpty())
        return -1;
    const int fd = ::open(encodePath(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    struct stat st { };
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (!trustedOnly || st.st_uid == 0))
        return fd;
    qWarning("emulated SMC: cannot record exchanges in %s", qPrintable(path));
    if (fd >= 0)
        ::close(fd);
    return -1;
}

QString nameOf(std::uint32_t code)
{
    const char raw[4] = { char(code >> 24), char(code >> 16), char(code >> 8), char(code) };
    return QString::fromLatin1(raw, 4);
}

const char* commandName(std::uint8_t command)
{
    switch (command) {
    case 5:
        return "read";
    case 6:
        return "write";
    case 8:
        return "index";
    case 9:
        return "info";
    default:
        return "other";
    }
}

// One JSON line per exchange: {"command": "write", "key": "F0Md", "bytes": "01", "accepted": true}.
void record(const Controller& c, const Block& in, const Block& out, bool called)
{
    if (c.record < 0)
        return;
    const std::uint8_t command = in[42];
    QJsonObject line { { QStringLiteral("command"), QLatin1String(commandName(command)) },
        { QStringLiteral("accepted"), called && out[40] == 0 } };
    if (command == 8)
        line.insert(QStringLiteral("index"), qint64(get32(in, 44)));
    else
        line.insert(QStringLiteral("key"), nameOf(get32(in, 0)));
    if (command == 6) {
        const auto* data = reinterpret_cast<const char*>(in.data() + 48);
        const QByteArray sent(data, std::min<std::uint32_t>(get32(in, 28), 32));
        line.insert(QStringLiteral("bytes"), QString::fromLatin1(sent.toHex()));
    }
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    if (::write(c.record, text.constData(), size_t(text.size())) != ssize_t(text.size()))
        qWarning("emulated SMC: the record of exchanges is incomplete");
}

Command kindOf(std::uint8_t command)
{
    return command == 9 ? Command::info : command == 5 ? Command::read : Command::write;
}

// Answers one block about a known key.
void answerKey(SMCEmulation::Key& key, Command kind, const Block& in, Block& out)
{
    const std::uint32_t size = get32(in, 28);
    put32(out, 0, key.code);
    if (key.refuse[int(kind)]) {
        out[40] = refused;
    } else if (kind == Command::info) {
        put32(out, 28, key.size);
        put32(out, 32, key.type);
        out[40] = success;
    } else if (size != key.size || size > 32) {
        out[40] = badSize;
    } else if (kind == Command::read) {
        std::memcpy(out.data() + 48, key.bytes.constData(), size);
        out[40] = success;
    } else if (std::find(key.refusedWrites.begin(), key.refusedWrites.end(), ++key.writesSeen)
        != key.refusedWrites.end()) {
        out[40] = refused;
    } else {
        key.bytes = QByteArray(reinterpret_cast<const char*>(in.data() + 48), qsizetype(size));
        out[40] = success;
    }
}

// Answers one block; false when the call itself fails.
bool answer(Controller& c, const Block& in, Block& out)
{
    const std::uint8_t command = in[42];
    if (command == 8) {
        const std::uint32_t index = get32(in, 44);
        if (index < c.table.keys.size())
            put32(out, 0, c.table.keys[index].code);
        out[40] = index < c.table.keys.size() ? success : notFound;
        return true;
    }
    if (command != 9 && command != 5 && command != 6) {
        out[40] = badCommand;
        return true;
    }
    SMCEmulation::Key* key = c.find(get32(in, 0));
    if (!key) {
        out[40] = notFound;
        return true;
    }
    if (key->fail[int(kindOf(command))])
        return false; // the call itself fails, as when the kernel turns it down
    answerKey(*key, kindOf(command), in, out);
    return true;
}

} // namespace

std::uint32_t open(const SMCSource& source)
{
    auto table = SMCEmulation::load(source);
    if (!table)
        return 0;
    auto controller = std::make_unique<Controller>();
    controller->record = openRecord(table->record, source.trustedOnly);
    controller->table = std::move(*table);
    const std::lock_guard hold(controllersLock);
    const std::uint32_t handle = ++lastHandle;
    controllers[handle] = std::move(controller);
    return handle;
}

bool call(std::uint32_t connection, const Block& input, Block& output)
{
    output.fill(0);
    const std::lock_guard hold(controllersLock);
    const auto it = controllers.find(connection);
    if (it == controllers.end())
        return false;
    const bool called = answer(*it->second, input, output);
    record(*it->second, input, output, called);
    return called;
}

void close(std::uint32_t connection)
{
    const std::lock_guard hold(controllersLock);
    controllers.erase(connection);
}

} // namespace SMCService
} // namespace Platform
