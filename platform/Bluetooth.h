#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The connected Bluetooth devices that report a battery level. Asked without blocking the caller.
namespace Platform {

struct BluetoothBattery {
    QString name;
    QString kind; // the device's type as the system names it ("input-mouse", "audio-headset", …)
    qint64 percent = 0;

    friend bool operator==(const BluetoothBattery&, const BluetoothBattery&) = default;
};

// Calls `answer` once, later, on `context`'s thread: the devices in the system's order, or
// nothing when the system's Bluetooth service cannot be asked (none, or no bus). No answer
// comes once `context` is gone.
void askBluetoothBatteries(QObject* context, std::function<void(std::optional<QList<BluetoothBattery>>)> answer);

} // namespace Platform
