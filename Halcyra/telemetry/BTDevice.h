#pragma once

#include <QList>
#include <QString>

// A connected Bluetooth or other wireless input device that reports at least one battery
// level. A plain value, identified in lists by its name; equal and hashed over all fields.
struct BTDevice {
    struct Level {
        QString label; // empty for the single or main battery, else the part's translated short name
        qint64 value = 0; // percent

        friend bool operator==(const Level&, const Level&) = default;
    };

    QString name;
    QString kind; // the device's type as the system gives it
    QList<Level> levels;

    [[nodiscard]] const QString& id() const { return name; }
    // The smallest level; 100 without levels, so such a device never counts as low.
    [[nodiscard]] qint64 lowest() const;
    // The name of the system symbol that pictures the device.
    [[nodiscard]] QString symbol() const;

    friend bool operator==(const BTDevice&, const BTDevice&) = default;
};

size_t qHash(const BTDevice::Level& level, size_t seed = 0);
size_t qHash(const BTDevice& device, size_t seed = 0);
