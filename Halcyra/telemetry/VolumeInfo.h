#pragma once

#include <QString>

// One mounted external volume, identified by its mount point. A plain value.
struct VolumeInfo {
    QString url; // the mount point
    QString name; // the volume's name, or the mount point's last component
    qint64 free = 0; // available bytes

    [[nodiscard]] const QString& id() const { return url; }

    friend bool operator==(const VolumeInfo&, const VolumeInfo&) = default;
};
