/*
 * Each public call turns a key name into a four-byte code, looks up the key's size and type
 * (cached), and sends one fixed-size block through Platform::SMCService. A failed transport or a
 * non-zero result byte gives nothing. m_lock serializes every exchange and guards m_infoCache, so
 * keyInfoLocked runs only with that lock held.
 */
#include "smc/SMC.h"

#include "smc/SMCBlock.h"

#include <cmath>

SMC& SMC::shared()
{
    static SMC instance;
    return instance;
}

SMC::SMC()
    : SMC(Platform::appSMCSource())
{ }

SMC::SMC(const Platform::SMCSource& source)
{
    m_conn = Platform::SMCService::open(source);
}

SMC::~SMC()
{
    if (m_conn != 0)
        Platform::SMCService::close(m_conn);
}

std::uint32_t SMC::code(const QString& name)
{
    // Takes the first four UTF-8 bytes and pads them with spaces, then packs them first byte
    // highest: "#KEY" gives 0x234B4559, and "ab" is sent as "ab  ".
    const QByteArray four = name.toUtf8().left(4).leftJustified(4, ' ');
    std::uint32_t c = 0;
    for (char byte : four)
        c = (c << 8) | static_cast<unsigned char>(byte);
    return c;
}

QString SMC::name(std::uint32_t code)
{
    char raw[4];
    for (int i = 0; i < 4; ++i) {
        raw[i] = char((code >> (8 * (3 - i))) & 0xFF);
        if (static_cast<unsigned char>(raw[i]) >= 0x80)
            return QStringLiteral("????");
    }
    return QString::fromLatin1(raw, 4);
}

std::optional<SMC::Block> SMC::call(const Block& input) const
{
    // A controller that failed to open answers every call with nothing.
    if (m_conn == 0)
        return std::nullopt;
    Block output {};
    if (!Platform::SMCService::call(m_conn, input, output))
        return std::nullopt;
    return output;
}

std::optional<SMC::KeyInfo> SMC::keyInfoLocked(std::uint32_t c)
{
    // Only successes are cached, so a key that failed is asked again on the next call. The caller
    // must hold m_lock.
    if (const auto it = m_infoCache.constFind(c); it != m_infoCache.constEnd())
        return *it;
    const auto answer = call(SMCBlock::infoRequest(c));
    if (!answer || !SMCBlock::accepted(*answer))
        return std::nullopt;
    const KeyInfo found { SMCBlock::get32(*answer, SMCBlock::dataSize), SMCBlock::get32(*answer, SMCBlock::dataType) };
    m_infoCache.insert(c, found);
    return found;
}

std::optional<SMC::KeyInfo> SMC::info(const QString& key)
{
    const std::lock_guard hold(m_lock);
    return keyInfoLocked(code(key));
}

bool SMC::has(const QString& key)
{
    return info(key).has_value();
}

std::optional<SMC::Reading> SMC::read(const QString& key)
{
    const std::lock_guard hold(m_lock);
    const std::uint32_t c = code(key);
    const auto found = keyInfoLocked(c);
    // A size of 0 or over 32 bytes is refused before the read request is sent.
    if (!found || found->size == 0 || found->size > SMCBlock::dataCapacity)
        return std::nullopt;
    const auto answer = call(SMCBlock::readRequest(c, found->size));
    if (!answer || !SMCBlock::accepted(*answer))
        return std::nullopt;
    const auto* data = reinterpret_cast<const char*>(answer->data() + SMCBlock::data);
    // The size from the key information decides how many answer bytes are copied.
    return Reading { name(found->type), QByteArray(data, qsizetype(found->size)) };
}

std::optional<double> SMC::value(const QString& key)
{
    const auto reading = read(key);
    return reading ? decode(reading->type, reading->bytes) : std::nullopt;
}

bool SMC::write(const QString& key, const QByteArray& bytes)
{
    const std::lock_guard hold(m_lock);
    const std::uint32_t c = code(key);
    const auto found = keyInfoLocked(c);
    if (!found || found->size == 0 || found->size > SMCBlock::dataCapacity)
        return false;
    const auto answer = call(SMCBlock::writeRequest(c, found->size, bytes));
    return answer && SMCBlock::accepted(*answer);
}

bool SMC::writeNumber(const QString& key, double number)
{
    std::optional<KeyInfo> found;
    {
        // The lock is released before write(), which takes m_lock again; std::mutex cannot be
        // locked twice by one thread.
        const std::lock_guard hold(m_lock);
        found = keyInfoLocked(code(key));
    }
    // Cached key information never changes, so taking the lock again in write() is safe.
    return found && write(key, encode(name(found->type), number));
}

std::optional<QString> SMC::key(std::uint32_t index)
{
    const std::lock_guard hold(m_lock);
    const auto answer = call(SMCBlock::indexRequest(index));
    if (!answer || !SMCBlock::accepted(*answer))
        return std::nullopt;
    return name(SMCBlock::get32(*answer, SMCBlock::key));
}

qint64 SMC::countIn(const QString& key)
{
    const auto v = value(key);
    // 2^63 is the first double past the range of a 64-bit count.
    if (!v || !(*v >= 0) || *v >= 9223372036854775808.0)
        return 0;
    return qint64(std::trunc(*v));
}

qint64 SMC::keyCount()
{
    return countIn(QStringLiteral("#KEY"));
}
