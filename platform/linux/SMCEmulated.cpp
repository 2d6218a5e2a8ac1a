// Linux has no System Management Controller. This one answers the AppleSMC exchanges from a
// table loaded from JSON, refusing or failing where the table says so.
#include "platform/linux/SMCEmulated.h"

#include "platform/PathCodec.h"
#include "platform/linux/SMCTable.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::SMCEmulation {
namespace {

using SMCController::Block;
using SMCController::Controller;
using SMCController::get32;
using SMCController::put32;
namespace At = SMCController::At;
namespace Cmd = SMCController::Cmd;
namespace Answer = SMCController::Answer;

// Opens the record for appending, creating it if needed and refusing a final symbolic link. It
// keeps the file only when it is a regular file, and, when trustedOnly is set, only when root owns
// it. An empty path gives -1 silently; any other failure warns and also gives -1, meaning nothing
// is recorded.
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

// The reverse of pack, most significant byte first: pack("ab") is 0x61622020, which reads back as
// "ab" followed by two spaces.
QString nameOf(std::uint32_t code)
{
    const char raw[4] = { char(code >> 24), char(code >> 16), char(code >> 8), char(code) };
    return QString::fromLatin1(raw, 4);
}

const char* commandName(std::uint8_t command)
{
    switch (command) {
    case Cmd::read:
        return "read";
    case Cmd::write:
        return "write";
    case Cmd::keyAtIndex:
        return "index";
    case Cmd::keyInfo:
        return "info";
    default:
        return "other";
    }
}

// Any command other than info or read counts as a write. It is only reached after answerBlock has
// narrowed the command to these three.
Command kindOf(std::uint8_t command)
{
    return command == Cmd::keyInfo ? Command::info : command == Cmd::read ? Command::read : Command::write;
}

// Owns the loaded table and the record descriptor, and closes the descriptor on destruction.
// Writes change the table's keys, so later reads see their bytes.
class Emulated : public Controller {
public:
    Emulated(Table table, int record)
        : m_table(std::move(table))
        , m_record(record)
    { }
    ~Emulated() override
    {
        if (m_record >= 0)
            ::close(m_record);
    }

    bool answer(const Block& in, Block& out) override
    {
        // Every exchange is recorded, including a failed call. Recording comes after the answer so
        // that the result byte is known.
        const bool called = answerBlock(in, out);
        record(in, out, called);
        return called;
    }

private:
    Key* find(std::uint32_t code)
    {
        for (auto& key : m_table.keys) {
            if (key.code == code)
                return &key;
        }
        return nullptr;
    }

    bool answerBlock(const Block& in, Block& out)
    {
        const std::uint8_t command = in[At::command];
        // The index follows the table's order. An index past the end leaves the key field zero and
        // answers notFound.
        if (command == Cmd::keyAtIndex) {
            const std::uint32_t at = get32(in, At::index);
            if (at < m_table.keys.size())
                put32(out, At::key, m_table.keys[at].code);
            out[At::result] = at < m_table.keys.size() ? Answer::success : Answer::notFound;
            return true;
        }
        if (command != Cmd::keyInfo && command != Cmd::read && command != Cmd::write) {
            out[At::result] = Answer::badCommand;
            return true;
        }
        Key* key = find(get32(in, At::key));
        if (!key) {
            out[At::result] = Answer::notFound;
            return true;
        }
        // A failing call returns false and leaves out all zero, with no result byte set.
        if (key->fail[int(kindOf(command))])
            return false; // the call itself fails, as when the kernel turns it down
        answerKey(*key, kindOf(command), in, out);
        return true;
    }

    // Answers one block about a known key.
    static void answerKey(Key& key, Command kind, const Block& in, Block& out)
    {
        // Info answers ignore the requested size and report the key's own size and type.
        const std::uint32_t size = get32(in, At::dataSize);
        put32(out, At::key, key.code);
        if (key.refuse[int(kind)]) {
            out[At::result] = Answer::refused;
        } else if (kind == Command::info) {
            put32(out, At::dataSize, key.size);
            put32(out, At::dataType, key.type);
            out[At::result] = Answer::success;
        } else if (size != key.size || size > SMCController::dataCapacity) {
            out[At::result] = Answer::badSize;
        } else if (kind == Command::read) {
            std::memcpy(out.data() + At::data, key.bytes.constData(), size);
            out[At::result] = Answer::success;
        } else if (std::find(key.refusedWrites.begin(), key.refusedWrites.end(), ++key.writesSeen)
            != key.refusedWrites.end()) {
            out[At::result] = Answer::refused;
        } else {
            // The stored bytes are what later reads of this key return.
            key.bytes = QByteArray(reinterpret_cast<const char*>(in.data() + At::data), qsizetype(size));
            out[At::result] = Answer::success;
        }
    }

    // One JSON line per exchange: {"command": "write", "key": "F0Md", "bytes": "01", "accepted": true}.
    void record(const Block& in, const Block& out, bool called) const
    {
        if (m_record < 0)
            return;
        const std::uint8_t command = in[At::command];
        // An exchange is marked accepted only when the call went through and the result byte is
        // success.
        QJsonObject line { { QStringLiteral("command"), QLatin1String(commandName(command)) },
            { QStringLiteral("accepted"), called && out[At::result] == Answer::success } };
        if (command == Cmd::keyAtIndex)
            line.insert(QStringLiteral("index"), qint64(get32(in, At::index)));
        else
            line.insert(QStringLiteral("key"), nameOf(get32(in, At::key)));
        if (command == Cmd::write) {
            const auto* sent = reinterpret_cast<const char*>(in.data() + At::data);
            // The logged bytes are capped at 32, whatever size the client's block claims.
            const QByteArray bytes(sent, std::min<std::uint32_t>(get32(in, At::dataSize), SMCController::dataCapacity));
            line.insert(QStringLiteral("bytes"), QString::fromLatin1(bytes.toHex()));
        }
        const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
        if (::write(m_record, text.constData(), size_t(text.size())) != ssize_t(text.size()))
            qWarning("emulated SMC: the record of exchanges is incomplete");
    }

    Table m_table;
    int m_record;
};

} // namespace

// A table that fails to load gives no controller. A record that cannot be opened still gives a
// working controller, one that records nothing.
std::unique_ptr<Controller> open(const SMCSource& source)
{
    auto table = load(source);
    if (!table)
        return nullptr;
    const int record = openRecord(table->record, source.trustedOnly);
    return std::make_unique<Emulated>(std::move(*table), record);
}

} // namespace Platform::SMCEmulation
