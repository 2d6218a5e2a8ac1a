// Answers the AppleSMC exchanges from the machine's sysfs: each read of a key reads its file
// anew; each write the key allows writes its file.
#include "platform/linux/SMCSysfs.h"

#include "platform/PathCodec.h"
#include "platform/UniqueFd.h"
#include "platform/linux/KernelText.h"
#include "platform/linux/ProcFiles.h"
#include "platform/linux/SMCNumbers.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>

namespace Platform::SMCSysfs {
namespace {

using SMCController::Block;
using SMCController::get32;
using SMCController::put32;
namespace At = SMCController::At;
namespace Cmd = SMCController::Cmd;
namespace Answer = SMCController::Answer;

// Empty when parseInteger finds no integer in the file's text.
std::optional<qint64> number(const QByteArray& file)
{
    return KernelText::parseInteger(ProcFiles::readNative(file));
}

// Writes a number as the kernel reads it from an attribute: decimal text.
bool writeNumber(const QByteArray& file, qint64 value)
{
    // O_TRUNC replaces any old text. O_NOFOLLOW refuses a symbolic link as the last path element.
    // O_NONBLOCK keeps the open from waiting.
    const UniqueFd fd(::open(file.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
    return fd.valid() && writeAll(fd.get(), QByteArray::number(value));
}

// Holds the scanned Machine and, per fan, the highest speed read so far. It is the only reader and
// writer of that state.
class Sysfs : public SMCController::Controller {
public:
    // m_highest gets one slot per fan number, all zero, including numbers that no fan uses.
    explicit Sysfs(Machine machine)
        : m_machine(std::move(machine))
        , m_highest(size_t(m_machine.fans), 0)
    {
        // The highest speed starts from what the fans do now.
        for (const Key& key : m_machine.keys) {
            if (key.source == Source::fanSpeed)
                (void)valueOf(key);
        }
    }

    // Returns true for every command; success or failure goes into the result byte of `out`.
    // keyAtIndex indexes the code-sorted keys directly, so index 0 is the lowest code.
    bool answer(const Block& in, Block& out) override
    {
        const std::uint8_t command = in[At::command];
        if (command == Cmd::keyAtIndex) {
            const std::uint32_t at = get32(in, At::index);
            const bool known = at < m_machine.keys.size();
            if (known)
                put32(out, At::key, m_machine.keys[at].code);
            out[At::result] = known ? Answer::success : Answer::notFound;
            return true;
        }
        if (command != Cmd::keyInfo && command != Cmd::read && command != Cmd::write) {
            out[At::result] = Answer::badCommand;
            return true;
        }
        const std::uint32_t code = get32(in, At::key);
        // The binary search needs keys sorted by code, which the scan guarantees.
        const auto it = std::lower_bound(m_machine.keys.begin(), m_machine.keys.end(), code,
            [](const Key& key, std::uint32_t c) { return key.code < c; });
        if (it == m_machine.keys.end() || it->code != code) {
            out[At::result] = Answer::notFound;
            return true;
        }
        put32(out, At::key, code);
        if (command == Cmd::keyInfo) {
            put32(out, At::dataSize, it->size);
            put32(out, At::dataType, SMCController::pack(it->type));
            out[At::result] = Answer::success;
        } else if (get32(in, At::dataSize) != it->size) {
            out[At::result] = Answer::badSize;
        } else if (command == Cmd::read) {
            const auto value = valueOf(*it);
            // A file that cannot be read, or a value the type cannot hold, gives refused.
            const auto bytes = value ? SMCNumbers::store(it->type, *value) : std::nullopt;
            if (bytes)
                std::copy(bytes->begin(), bytes->end(), out.begin() + At::data);
            out[At::result] = bytes ? Answer::success : Answer::refused;
        } else {
            // The key's size comes from its type (at most 4 bytes), so only that many bytes of the
            // data field are taken.
            const QByteArray sent(reinterpret_cast<const char*>(in.data() + At::data), qsizetype(it->size));
            const auto value = SMCNumbers::load(it->type, sent);
            // writable is tested first, so a read-only key never reaches write().
            out[At::result] = it->writable && value && write(*it, *value) ? Answer::success : Answer::refused;
        }
        return true;
    }

private:
    std::optional<double> valueOf(const Key& key)
    {
        switch (key.source) {
        case Source::constant:
            return key.number;
        case Source::temperature:
            if (const auto millidegrees = number(key.file))
                return double(*millidegrees) / 1000.0;
            return std::nullopt;
        case Source::fanSpeed:
            if (const auto rpm = number(key.file)) {
                // Every successful read raises this fan's highest speed. A highestSpeed key
                // therefore depends on earlier reads of the same fan's "Ac" key.
                m_highest[size_t(key.fan)] = std::max(m_highest[size_t(key.fan)], double(*rpm));
                return double(*rpm);
            }
            return std::nullopt;
        case Source::speed:
            if (const auto rpm = number(key.file))
                return double(*rpm);
            return std::nullopt;
        case Source::highestSpeed:
            // No file is read: this stays 0 until a speed of this fan has been read.
            return m_highest[size_t(key.fan)];
        case Source::manualMask:
            return manualMask();
        }
        return std::nullopt;
    }

    // Bit n is set when fan n's manual file holds a nonzero number. Fans without a file leave
    // their bit 0. One unreadable file makes the whole mask unavailable. Only 16 fans are taken,
    // matching the "ui16" key.
    std::optional<double> manualMask() const
    {
        unsigned mask = 0;
        for (size_t n = 0; n < m_machine.manualFiles.size() && n < 16; ++n) {
            if (m_machine.manualFiles[n].isEmpty())
                continue;
            const auto manual = number(m_machine.manualFiles[n]);
            if (!manual)
                return std::nullopt;
            if (*manual != 0)
                mask |= 1u << n;
        }
        return double(mask);
    }

    bool write(const Key& key, double value)
    {
        // Speeds are rounded to whole rpm, so 1234.6 is written as 1235. Only values in [0, 1e6)
        // are written.
        if (key.source == Source::speed)
            return value >= 0 && value < 1e6 && writeNumber(key.file, std::llround(value));
        if (key.source != Source::manualMask)
            return false;
        // Example: mask 5 writes 1 to the manual files of fans 0 and 2 and 0 to fan 1's.
        const auto mask = unsigned(value);
        bool all = true;
        for (size_t n = 0; n < m_machine.manualFiles.size() && n < 16; ++n) {
            if (!m_machine.manualFiles[n].isEmpty())
                all = writeNumber(m_machine.manualFiles[n], (mask >> n) & 1u) && all;
        }
        return all;
    }

    Machine m_machine;
    std::vector<double> m_highest;
};

} // namespace

// applesmc wins whenever its folder exists, even when it offers few keys; hwmon is only tried when
// it does not.
std::unique_ptr<SMCController::Controller> open(const QString& root)
{
    const QByteArray base = encodePath(root);
    // An empty root gives absolute paths under "/".
    auto machine = applesmc(base + "/sys/devices/platform/applesmc.768");
    if (!machine)
        machine = hwmon(base + "/sys/class/hwmon");
    if (!machine)
        return nullptr;
    return std::make_unique<Sysfs>(std::move(*machine));
}

} // namespace Platform::SMCSysfs
