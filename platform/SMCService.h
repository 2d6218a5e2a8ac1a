#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The System Management Controller as the host offers it: a connection that is opened
// once, exchanges fixed 80-byte parameter blocks and is closed. On a Mac this is the user
// client of the AppleSMC service. On Linux the same exchanges are answered by one of three
// controllers, chosen once at open: an emulated one that answers from a table of keys kept
// in a JSON file (tests, demonstrations); else the machine's own sensors and fans in sysfs,
// from the applesmc driver of an Intel Mac, else from the hwmon chips; else none.
// Everything that gives the blocks a meaning lives in the SMC client above this seam.
namespace Platform {

// Which controller to open. On a Mac only the AppleSMC service is: the rest is not used.
// Elsewhere `table` names the emulated controller's JSON file. With `trustedOnly` the table
// is refused unless it is a regular file owned by root that nobody else may write (a root
// process must not take what the machine is from a file an ordinary user controls). Without
// a table, `machineRoot` is the system root whose /sys holds the machine's own controller
// ("" for "/"); when it is absent too, there is no controller at all.
struct SMCSource {
    QString table;
    bool trustedOnly = false;
    std::optional<QString> machineRoot = std::nullopt;
};

// The source the app uses: on Linux the table named by HALCYRA_SMC_TABLE, else the machine's
// own controller under the system root.
[[nodiscard]] SMCSource appSMCSource();

// "hw.optional.arm64" is 1. On Linux the emulated machine answers (its table says whether it
// stands for an Apple-silicon Mac); without a table, false: applesmc drives Intel Macs only.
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
