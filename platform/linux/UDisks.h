#pragma once

#include "platform/DiskHealth.h"
#include "platform/linux/SystemBus.h"

#include <optional>

// What UDisks2's object tree says of the internal disk and of a volume to eject, split from the
// asking so that tests can feed it.
namespace Platform::UDisks {

// The disk that holds the root file system, else the first fixed disk in the system's
// order; its health as its self-test reports it.
[[nodiscard]] DiskHealth health(const SystemBus::ManagedObjects& objects);

// What ejecting the volume mounted at `mountPoint` (its path's bytes) takes: the block device
// whose file system to unmount, then its drive's eject or power-off. Nothing when no file
// system is mounted there.
struct EjectPlan {
    enum class Then { nothing, eject, powerOff };
    QString block;
    QString drive; // "" when the block has no drive (an image, a loop device)
    Then then = Then::nothing;
    friend bool operator==(const EjectPlan&, const EjectPlan&) = default;
};
[[nodiscard]] std::optional<EjectPlan> ejectPlan(
    const SystemBus::ManagedObjects& objects, const QByteArray& mountPoint);

} // namespace Platform::UDisks
