/*
 * Builds the request blocks: each starts zeroed and gets a key code or index plus the command
 * byte, and read and write requests also carry the key's size.
 */
#include "smc/SMCBlock.h"

#include <algorithm>
#include <cstring>

namespace SMCBlock {

void put32(Block& block, std::size_t at, std::uint32_t value)
{
    // memcpy keeps the host's byte order and needs no alignment at the offset.
    std::memcpy(block.data() + at, &value, sizeof value);
}

std::uint32_t get32(const Block& block, std::size_t at)
{
    std::uint32_t value;
    std::memcpy(&value, block.data() + at, sizeof value);
    return value;
}

Block infoRequest(std::uint32_t code)
{
    Block b {};
    put32(b, key, code);
    b[command] = keyInfo;
    return b;
}

Block readRequest(std::uint32_t code, std::uint32_t size)
{
    Block b {};
    put32(b, key, code);
    put32(b, dataSize, size);
    b[command] = readKey;
    return b;
}

Block writeRequest(std::uint32_t code, std::uint32_t size, const QByteArray& bytes)
{
    Block b {};
    put32(b, key, code);
    put32(b, dataSize, size);
    b[command] = writeKey;
    // For example, size 2 with four bytes given copies 2; with one byte given, the second goes out
    // as zero.
    const std::size_t n = std::min<std::size_t>({ size, std::size_t(bytes.size()), dataCapacity });
    std::memcpy(b.data() + data, bytes.constData(), n);
    return b;
}

Block indexRequest(std::uint32_t i)
{
    Block b {};
    put32(b, index, i);
    b[command] = keyAtIndex;
    return b;
}

} // namespace SMCBlock
