#pragma once

#include "platform/DiskHealth.h"
#include "platform/linux/SystemBus.h"

// What UDisks2's object tree says of the internal disk, split from the asking so that tests
// can feed it.
namespace Platform::UDisks {

// The disk that holds the root file system, else the first fixed disk in the system's
// order; its health as its self-test reports it.
[[nodiscard]] DiskHealth health(const SystemBus::ManagedObjects& objects);

} // namespace Platform::UDisks
