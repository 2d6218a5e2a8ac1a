#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Unmounting and ejecting an external volume, as the file manager's eject button does. Asked of
// the system's disk service without blocking the caller; on Linux UDisks2 on the system bus,
// with no shell in between, so a volume's name never reaches a command line. GUI thread.
namespace Platform {

// Unmounts the file system mounted at `mountPoint`, then ejects its drive's media, or powers
// the drive off where it has no media to eject, unless another of the drive's file systems is
// still mounted. `done` runs once, later, on `context`'s thread (never once `context` is gone):
// with nothing on success, else with the system's reason; an empty reason when no disk service
// answered or the service does not know the volume.
void ejectVolume(const QString& mountPoint, QObject* context, std::function<void(std::optional<QString>)> done);

// How long each step may take before it counts as failed: an unmount first writes out what the
// system still holds for the volume, which may take a while on a slow stick.
inline constexpr int ejectStepTimeoutMs = 120000;

} // namespace Platform
