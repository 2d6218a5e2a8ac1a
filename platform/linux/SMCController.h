#pragma once

#include "platform/SMCService.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

// What every controller behind the Linux SMC seam shares: the AppleSMC block layout as a
// controller reads it (32-bit fields in host byte order; key at 0, data size at 28, data type
// at 32, result at 40, command at 42, index at 44, data at 48) and its answers. It is kept
// apart from the client's own offsets on purpose: a mistake in the client must show up
// against a controller, not be shared with it.
namespace Platform::SMCController {

using Block = SMCService::Block;

namespace At {
enum : std::size_t { key = 0, dataSize = 28, dataType = 32, result = 40, command = 42, index = 44, data = 48 };
}
namespace Cmd {
enum : std::uint8_t { read = 5, write = 6, keyAtIndex = 8, keyInfo = 9 };
}
namespace Answer {
enum : std::uint8_t { success = 0, notFound = 0x84, refused = 0x85, badSize = 0x86, badCommand = 0x87 };
}

// The most bytes one block carries.
constexpr std::uint32_t dataCapacity = 32;

inline std::uint32_t get32(const Block& b, std::size_t at)
{
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

inline void put32(Block& b, std::size_t at, std::uint32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

// A name packed as a controller stores it: its first four bytes, padded with spaces, the
// first in the most significant position.
inline std::uint32_t pack(const QByteArray& name)
{
    const QByteArray four = name.left(4).leftJustified(4, ' ');
    std::uint32_t code = 0;
    for (char c : four)
        code = (code << 8) | static_cast<unsigned char>(c);
    return code;
}

// One controller: answers each block the client sends.
class Controller {
public:
    virtual ~Controller() = default;
    // Fills `out` (all zero on entry). False when the call itself fails, as when the kernel
    // turns it down; a refusal by the controller is an answer whose result byte says so.
    [[nodiscard]] virtual bool answer(const Block& in, Block& out) = 0;
};

} // namespace Platform::SMCController
