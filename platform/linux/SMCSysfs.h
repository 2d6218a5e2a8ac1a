#pragma once

#include "platform/linux/SMCController.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The machine's own sensors and fans, answered as SMC keys from sysfs.
//
// applesmc (/sys/devices/platform/applesmc.768, Intel Macs): each tempN_label is the SMC key
// the driver read, answered with tempN_input as "sp78"; fan N (from 1) is fan N-1 of the
// SMC: "F<n>Ac" fanN_input, "F<n>Mn" fanN_min, "F<n>Mx" fanN_max, "F<n>Tg" fanN_output (all
// "fpe2"), "FS! " the manual mask (bit n = fanN_manual), "FNum" their count. Root may write
// "FS! ", "F<n>Tg" and "F<n>Mn"; every other write is refused, as a controller refuses a
// read-only key.
//
// hwmon (/sys/class/hwmon/hwmon*): temperatures mapped onto keys by HwmonMap, answered as
// "flt "; fans numbered over all chips, "F<n>Ac" fanN_input, "F<n>Mn" fanN_min (else 0),
// "F<n>Mx" fanN_max (else the highest speed read so far), all "flt ". Every write is refused:
// a chip's PWM duty is no target speed, and a wrong guess overheats a machine.
namespace Platform::SMCSysfs {

// Where a key's value comes from.
enum class Source {
    constant, // `number`, fixed at open
    temperature, // `file`, in millidegrees Celsius
    fanSpeed, // `file`, in revolutions per minute, the highest read kept for fan `fan`
    speed, // `file`, in revolutions per minute
    highestSpeed, // the highest speed read of fan `fan`
    manualMask, // bit n = the manual file of fan n
};

struct Key {
    std::uint32_t code = 0;
    QByteArray type; // four characters
    std::uint32_t size = 0; // the bytes of its type
    Source source = Source::constant;
    QByteArray file;
    double number = 0;
    int fan = -1;
    bool writable = false;
};

struct Machine {
    std::vector<Key> keys; // in the order of their codes, as a controller enumerates them
    std::vector<QByteArray> manualFiles; // per fan; empty names where a fan has none
    int fans = 0; // fans numbered 0 to fans - 1 (some numbers may be missing)
};

// applesmc's keys from its folder; nothing when the folder is not there.
[[nodiscard]] std::optional<Machine> applesmc(const QByteArray& folder);
// The hwmon chips' keys from the class folder; nothing when no chip gives a key.
[[nodiscard]] std::optional<Machine> hwmon(const QByteArray& classFolder);

// The controller of the machine under `root` ("" for "/"): applesmc when its driver is
// loaded, else hwmon; nothing when neither has anything to offer.
[[nodiscard]] std::unique_ptr<SMCController::Controller> open(const QString& root);

} // namespace Platform::SMCSysfs
