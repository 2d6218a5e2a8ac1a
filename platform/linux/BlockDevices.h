#pragma once

#include <QString>

#include <optional>

// What the kernel says of a block device: whether it can be ejected, holds removable media,
// and sits on the machine's own bus. Read from /sys/class/block under the system root.
namespace Platform::BlockDevices {

struct Kind {
    bool ejectable = false;
    bool removable = false;
    std::optional<bool> internal; // absent when the device's bus cannot be told
};

// `name` is the device's kernel name ("sdb1", "loop0", "mmcblk0p1"); a partition answers
// for its disk.
[[nodiscard]] Kind kind(const QString& name);

} // namespace Platform::BlockDevices
