#pragma once

#include "platform/SMCService.h"

#include <QByteArray>

#include <cstdint>

// The 80-byte parameter block of one exchange with the controller. 32-bit fields travel in
// the host's byte order; every block starts as zeros and only the command's fields are set.
namespace SMCBlock {

using Block = Platform::SMCService::Block;

enum Offset : std::size_t { key = 0, dataSize = 28, dataType = 32, result = 40, command = 42, index = 44, data = 48 };
enum Command : std::uint8_t { readKey = 5, writeKey = 6, keyAtIndex = 8, keyInfo = 9 };
constexpr std::size_t dataCapacity = 32;

void put32(Block& block, std::size_t at, std::uint32_t value);
[[nodiscard]] std::uint32_t get32(const Block& block, std::size_t at);

[[nodiscard]] Block infoRequest(std::uint32_t code);
[[nodiscard]] Block readRequest(std::uint32_t code, std::uint32_t size);
// Sends the key's own size; bytes beyond it are dropped and missing ones go out as zeros.
[[nodiscard]] Block writeRequest(std::uint32_t code, std::uint32_t size, const QByteArray& bytes);
[[nodiscard]] Block indexRequest(std::uint32_t index);

[[nodiscard]] inline bool accepted(const Block& answer)
{
    return answer[result] == 0;
}

} // namespace SMCBlock
