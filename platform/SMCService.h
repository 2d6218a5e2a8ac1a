#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The System Management Controller as the host offers it: a connection that is opened
// once, exchanges fixed 80-byte parameter blocks and is closed. On a Mac this is the user
// client of the AppleSMC service; elsewhere it is an emulated controller that answers the
// same exchanges from a table of keys kept in a JSON file. Everything that gives the
// blocks a meaning lives in the SMC client above this seam.
namespace Platform {

// Which controller to open. On a Mac `table` is not used: there is one AppleSMC service.
// Elsewhere `table` names the emulated controller's JSON file, and an empty name means
// there is no controller at all. With `trustedOnly` the table is refused unless it is a
// regular file owned by root that nobody else may write (a root process must not take
// what the machine is from a file an ordinary user controls).
struct SMCSource {
    QString table;
    bool trustedOnly = false;
};

// The source the app uses: on Linux the file named by HALCYRA_SMC_TABLE.
[[nodiscard]] SMCSource appSMCSource();

// "hw.optional.arm64" is 1. On Linux the emulated machine answers (its table says whether it
// stands for an Apple-silicon Mac); without a table, false.
[[nodiscard]] bool isAppleSilicon(const SMCSource& source);

namespace SMCService {

using Block = std::array<std::uint8_t, 80>;

// A connection handle, 0 when no controller could be opened.
[[nodiscard]] std::uint32_t open(const SMCSource& source);

// One exchange on an open connection (selector 2). False when the call itself failed; a
// refusal by the controller is a successful call whose answer says so.
[[nodiscard]] bool call(std::uint32_t connection, const Block& input, Block& output);

void close(std::uint32_t connection);

} // namespace SMCService
} // namespace Platform
