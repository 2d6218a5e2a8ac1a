#pragma once

#include <QList>
#include <QString>

#include <optional>

// The mounted volumes the user sees (the system's hidden and pseudo file systems left out),
// with what tells an external one from the machine's own. Any thread.
namespace Platform {

struct MountedVolume {
    QString path; // mount point
    QString name; // the volume's label; empty when it has none
    bool ejectable = false; // media or an image the system can eject
    bool removable = false; // removable media
    std::optional<bool> internal; // on the machine's own bus; absent when unknown
    std::optional<qint64> available; // bytes available to the user
};

// In the system's mount order.
[[nodiscard]] QList<MountedVolume> mountedVolumes();

} // namespace Platform
